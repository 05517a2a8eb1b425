package com.tarn.io.file;

/**
 * The natives of the permission facts beside the mode: extended attributes (which carry the
 * POSIX ACLs and the file capabilities too) and inode flags. Each takes the path's bytes, which
 * go to the kernel as they are, never follows a final symbolic link, and reports a failure as
 * the errno of the system call; the Java side builds the exception ({@link PosixErrors}).
 */
final class PosixMetaNative {
    static {
        NativeLoader.load();
    }

    /** Linux's AT_FDCWD, the same on every machine. */
    static final int AT_FDCWD = -100;

    private PosixMetaNative() {}

    /** llistxattr: the names, each ended by a zero byte, or null with the errno in errno[0]. */
    static native byte[] attributeNames(int dirfd, byte[] path, int[] errno);

    /** lgetxattr: the value, or null with the errno in errno[0]. */
    static native byte[] attribute(int dirfd, byte[] path, byte[] name, int[] errno);

    /** lsetxattr; flags 0, XATTR_CREATE (1) or XATTR_REPLACE (2). */
    static native int setAttribute(int dirfd, byte[] path, byte[] name, byte[] value, int flags);

    /** lremovexattr. */
    static native int removeAttribute(int dirfd, byte[] path, byte[] name);

    /** FS_IOC_GETFLAGS into flags[0]; EOPNOTSUPP for a file that is no regular file or
     *  directory, which is never opened. */
    static native int inodeFlags(int dirfd, byte[] path, int[] flags);

    /** FS_IOC_SETFLAGS, as {@link #inodeFlags}. */
    static native int setInodeFlags(int dirfd, byte[] path, int flags);
}
