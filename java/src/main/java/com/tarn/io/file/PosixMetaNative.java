package com.tarn.io.file;

/**
 * The natives of the permission facts beside the mode: extended attributes (which carry the
 * POSIX ACLs and the file capabilities too), inode flags, and the times a copy of them sets.
 * Each takes the path's bytes, which go to the kernel as they are, never follows a final
 * symbolic link, and reports a failure as the errno of the system call; the Java side builds
 * the exception ({@link PosixErrors}). With {@link #AT_FDCWD} the path is the working
 * directory's, as it is; with a directory's descriptor it is resolved beneath it, never above
 * (EXDEV for an absolute path, a {@code ..} or a link that leads out), its links refused
 * ({@link #LINKS_NEVER}, ELOOP) or followed while they stay beneath ({@link #LINKS_INSIDE}),
 * and the call made on the last name in the directory that holds it.
 */
final class PosixMetaNative {
    static {
        NativeLoader.load();
    }

    /** Linux's AT_FDCWD, the same on every machine. */
    static final int AT_FDCWD = -100;

    /** Every symbolic link on the way refused. */
    static final int LINKS_NEVER = 0;
    /** Symbolic links on the way followed while they stay beneath the descriptor. */
    static final int LINKS_INSIDE = 1;

    private PosixMetaNative() {}

    /** llistxattr: the names, each ended by a zero byte, or null with the errno in errno[0]. */
    static native byte[] attributeNames(int dirfd, byte[] path, int links, int[] errno);

    /** lgetxattr: the value, or null with the errno in errno[0]. */
    static native byte[] attribute(int dirfd, byte[] path, int links, byte[] name, int[] errno);

    /** lsetxattr; flags 0, XATTR_CREATE (1) or XATTR_REPLACE (2). */
    static native int setAttribute(int dirfd, byte[] path, int links, byte[] name, byte[] value,
            int flags);

    /** lremovexattr. */
    static native int removeAttribute(int dirfd, byte[] path, int links, byte[] name);

    /** FS_IOC_GETFLAGS into flags[0]; EOPNOTSUPP for a file that is no regular file or
     *  directory, which is never opened. */
    static native int inodeFlags(int dirfd, byte[] path, int links, int[] flags);

    /** FS_IOC_SETFLAGS, as {@link #inodeFlags}. */
    static native int setInodeFlags(int dirfd, byte[] path, int links, int flags);

    /** The 12 low mode bits (fchmodat2 with AT_SYMLINK_NOFOLLOW); EOPNOTSUPP for a link. */
    static native int setMode(int dirfd, byte[] path, int links, int mode);

    /**
     * utimensat with AT_SYMLINK_NOFOLLOW: times holds the access then the modification time,
     * seconds and nanoseconds (a negative nanosecond count leaves that time).
     */
    static native int setTimes(int dirfd, byte[] path, int links, long[] times);
}
