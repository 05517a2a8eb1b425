package com.tarn.io.file;

/**
 * The natives under {@link PosixTarget}: a file held by a descriptor that one resolution of
 * its name gave, a final symbolic link followed, and changes made on that descriptor. Failures
 * come back as errno values by the convention of {@link PosixNative}; the descriptor is closed
 * with {@link PosixTreeNative#close}.
 */
final class PosixTargetNative {
    static {
        NativeLoader.load();
    }

    private PosixTargetNative() {}

    /**
     * Opens what path names from dirfd ({@link PosixTreeNative#WORKING_DIRECTORY} or a held
     * directory) with {@code O_PATH}, a final link followed, and fills record with the facts
     * of the file held: the descriptor, or -1 with the errno in {@code errno[0]}.
     */
    static native int open(int dirfd, byte[] path, long[] record, int[] errno);

    /** The 12 low bits of mode on the file fd holds. */
    static native int setMode(int fd, int mode);

    /** fchownat(fd, "", uid, gid, AT_EMPTY_PATH); -1 leaves that id. */
    static native int setOwner(int fd, int uid, int gid);
}
