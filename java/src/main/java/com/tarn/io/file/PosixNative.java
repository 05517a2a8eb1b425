package com.tarn.io.file;

/**
 * The natives under {@link PosixFiles}. A path comes either as a string, which the library
 * converts to the locale's code set, or, when {@code bytes} is not null, as the bytes given to
 * the kernel (a zero byte in them fails with EINVAL, none at all with ENOENT, 4096 or more
 * with ENAMETOOLONG).
 *
 * <p>One return convention, shared with {@link PosixTreeNative}: a failure is the errno of the
 * system call, never negated. A native that only acts returns 0 or the errno; one that gives
 * something back returns it, or null with the errno in {@code errno[0]}. The look-ups of the
 * user and group database fail with no errno: they return -1 or null for "no such entry".
 * The Java side builds the exception ({@link PosixErrors}).
 */
final class PosixNative {
    static {
        NativeLoader.load();
    }

    private PosixNative() {}

    /** Fills {@code record} with {@link PosixFacts#RECORD_LONGS} longs from one lstat. */
    static native int facts(String path, byte[] bytes, long[] record);

    /** fchmodat2 with AT_SYMLINK_NOFOLLOW of the 12 low bits of {@code mode}. */
    static native int setMode(String path, byte[] bytes, int mode);

    /** The 9 permission bits of {@code permissions}, keeping the file's set-id and sticky bits. */
    static native int setPermissions(String path, byte[] bytes, int permissions);

    /** lchown; -1 leaves that id unchanged. */
    static native int setOwner(String path, byte[] bytes, int uid, int gid);

    /** utimensat without following a link: access sec, nsec, modification sec, nsec;
     *  a negative nsec leaves that time. */
    static native int setTimes(String path, byte[] bytes, long[] times);

    static native int createLink(String link, byte[] linkBytes, String target, byte[] targetBytes);

    /** Total, free and available bytes. */
    static native int space(String path, byte[] bytes, long[] sizes);

    /** The link's stored bytes, or null with the errno in {@code errno[0]}. */
    static native byte[] readLink(String path, byte[] bytes, int[] errno);

    /**
     * The text of /proc/self/mountinfo ({@code errno[1]} 1), or getmntent's entries of
     * /proc/self/mounts ({@code errno[1]} 0); null with the errno in {@code errno[0]}.
     */
    static native byte[] mountTable(int[] errno);

    /** The id a decimal text or a name gives (the name's bytes, when not null), -1 for none. */
    static native long lookUpId(String text, byte[] bytes, boolean group);

    /** The database name of the id, or null. */
    static native String nameOfId(int id, boolean group);

    /** "ENOENT", or null for a number without a constant. */
    static native String errnoName(int errno);

    /** The C library's text for the errno. */
    static native String errnoText(int errno);
}
