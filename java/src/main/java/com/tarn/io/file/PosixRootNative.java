package com.tarn.io.file;

/**
 * The natives of {@link PosixRoot}'s file operations and of the streams and channels it opens.
 * A path given with a descriptor is resolved beneath it, as {@link PosixTreeNative} resolves
 * one, its symbolic links treated as {@code links} says: {@link #LINKS_NEVER} refuses every
 * one (ELOOP); {@link #LINKS_INSIDE} follows one whose text, resolved relative to the directory
 * holding it, stays beneath the descriptor, and refuses one that leaves (EXDEV). The last name
 * of a path is never followed, but by {@link #open}. A path is given as its bytes: a zero byte
 * in it fails with EINVAL, an empty one with ENOENT, one of 4096 bytes or more with
 * ENAMETOOLONG.
 *
 * <p>Failures come back as errno values, by the convention of {@link PosixTreeNative}: a
 * native that only acts returns 0 or the errno; one that gives something back returns it, or
 * -1 (null) with the errno in {@code errno[0]}.
 */
final class PosixRootNative {
    static {
        NativeLoader.load();
    }

    /** Every symbolic link on a path refused. */
    static final int LINKS_NEVER = 0;
    /** Symbolic links followed while they stay beneath the descriptor. */
    static final int LINKS_INSIDE = 1;

    /** {@link #open}: for reading. */
    static final int OPEN_READ = 1;
    /** {@link #open}: for writing. */
    static final int OPEN_WRITE = 2;
    /** {@link #open}: every write at the end (O_APPEND). */
    static final int OPEN_APPEND = 4;
    /** {@link #open}: created if missing (O_CREAT). */
    static final int OPEN_CREATE = 8;
    /** {@link #open}: created, and EEXIST if it exists, a link included (O_CREAT | O_EXCL). */
    static final int OPEN_CREATE_NEW = 16;
    /** {@link #open}: cut to no bytes (O_TRUNC). */
    static final int OPEN_TRUNCATE = 32;
    /** {@link #open}: a final link never followed, whatever the links (O_NOFOLLOW). */
    static final int OPEN_NOFOLLOW = 64;
    /** {@link #open}: each write reaches the device with its metadata (O_SYNC). */
    static final int OPEN_SYNC = 128;
    /** {@link #open}: each write reaches the device with its data (O_DSYNC). */
    static final int OPEN_DSYNC = 256;
    /** {@link #open}: a directory, as a handle only (O_PATH | O_DIRECTORY), for a root. */
    static final int OPEN_DIRECTORY = 512;

    /** {@link #escape}: no cause found. */
    static final int ESCAPE_NONE = 0;
    /** {@link #escape}: the path is absolute. */
    static final int ESCAPE_ABSOLUTE = 1;
    /** {@link #escape}: a ".." of the path climbs above the descriptor. */
    static final int ESCAPE_DOT_DOT = 2;
    /** {@link #escape}: a symbolic link's text is absolute, or climbs above the descriptor. */
    static final int ESCAPE_LINK = 3;

    /** {@link #seek}: from the start, the current offset, the end. */
    static final int SEEK_SET = 0;
    static final int SEEK_CUR = 1;
    static final int SEEK_END = 2;

    private PosixRootNative() {}

    /**
     * A descriptor of the file path names beneath dirfd, opened as flags say (a file created
     * with mode, less the umask), a final link followed under {@link #LINKS_INSIDE} unless
     * {@link #OPEN_NOFOLLOW}; or -1 with the errno in {@code errno[0]}.
     */
    static native int open(int dirfd, byte[] path, int flags, int mode, int links, int[] errno);

    /** Why path leads out of dirfd: one of the ESCAPE constants. */
    static native int escape(int dirfd, byte[] path, int links);

    /** The facts of what path names beneath dirfd, a final link itself. */
    static native int facts(int dirfd, byte[] path, int links, long[] record);

    /** fchownat with AT_SYMLINK_NOFOLLOW; -1 leaves that id. */
    static native int setOwner(int dirfd, byte[] path, int links, int uid, int gid);

    static native int createSymbolicLink(int dirfd, byte[] path, int links, byte[] target);

    /** The link's text, or null with the errno in {@code errno[0]}. */
    static native byte[] readSymbolicLink(int dirfd, byte[] path, int links, int[] errno);

    /** unlinkat, or for a directory unlinkat with AT_REMOVEDIR. */
    static native int delete(int dirfd, byte[] path, int links);

    /** mkdirat with mode, less the umask. */
    static native int createDirectory(int dirfd, byte[] path, int links, int mode);

    /** renameat2, with RENAME_NOREPLACE unless replace; the same file twice is no change. */
    static native int move(int dirfd, byte[] source, byte[] target, int links, boolean replace);

    /** linkat without AT_SYMLINK_FOLLOW: a hard link at link to existing. */
    static native int createLink(int dirfd, byte[] link, byte[] existing, int links);

    /**
     * Reads up to length bytes (at most a native buffer's worth) into buffer from offset, at
     * the file's offset, or at position when it is 0 or more: the count, 0 at the end, or -1
     * with the errno in {@code errno[0]}.
     */
    static native int read(int fd, byte[] buffer, int offset, int length, long position,
            int[] errno);

    /** Writes up to length bytes from buffer as {@link #read} reads them: the count, or -1. */
    static native int write(int fd, byte[] buffer, int offset, int length, long position,
            int[] errno);

    /** lseek: the new offset, or -1 with the errno in {@code errno[0]}. */
    static native long seek(int fd, long offset, int whence, int[] errno);

    /** ftruncate. */
    static native int truncate(int fd, long size);

    /** The file's size (fstat), or -1 with the errno in {@code errno[0]}. */
    static native long size(int fd, int[] errno);
}
