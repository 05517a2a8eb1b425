package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.attribute.PosixFilePermission;
import java.util.Set;

/**
 * Steps over directory descriptors shared by PosixFiles, PosixRoot and the walks
 * ({@link TreeWalk}).
 */
final class TreeOps {
    private static final byte[] DOT = {'.'};

    private TreeOps() {}

    /** The nine permission bits of a set. */
    static int permissionBits(Set<PosixFilePermission> permissions) {
        int bits = 0;
        for (PosixFilePermission p : permissions) {
            bits |= 0400 >> p.ordinal();
        }
        return bits;
    }

    static void check(int errno, String file) throws IOException {
        if (errno != 0) {
            throw PosixErrors.exception(errno, file, null);
        }
    }

    /** The text of a link, read relative to dirfd; EINVAL (no link) as NotLinkException. */
    static byte[] readLink(int dirfd, byte[] path, String display) throws IOException {
        int[] errno = new int[1];
        byte[] text = PosixTreeNative.readSymbolicLink(dirfd, path, errno);
        if (text == null) {
            throw PosixErrors.linkException(errno[0], display);
        }
        return text;
    }

    /** A path split into the directory that holds its file and the file's name there. */
    static final class Split {
        final byte[] parent;
        /** null: the path names a directory by "." or "..", and parent is the whole path. */
        final byte[] name;

        Split(byte[] parent, byte[] name) {
            this.parent = parent;
            this.name = name;
        }

        byte[] nameOrDot() {
            return name == null ? DOT : name;
        }
    }

    static Split split(byte[] path) {
        int end = path.length;
        while (end > 1 && path[end - 1] == '/') {
            end--;
        }
        int slash = end - 1;
        while (slash >= 0 && path[slash] != '/') {
            slash--;
        }
        int nameLength = end - slash - 1;
        boolean dots = nameLength == 0
                || (path[slash + 1] == '.' && (nameLength == 1
                        || (nameLength == 2 && path[slash + 2] == '.')));
        if (dots) {
            return new Split(path, null);
        }
        byte[] name = new byte[nameLength];
        System.arraycopy(path, slash + 1, name, 0, nameLength);
        byte[] parent;
        if (slash < 0) {
            parent = DOT;
        } else {
            parent = new byte[slash == 0 ? 1 : slash];
            System.arraycopy(path, 0, parent, 0, parent.length);
        }
        return new Split(parent, name);
    }

    private static final int ENOTDIR = 20;
    private static final int EINVAL = 22;

    /**
     * Removes what path names, from the working directory: unlinkat relative to its parent
     * (opened as any path is resolved), unlinkat(AT_REMOVEDIR) for a directory; a final link
     * is removed itself. A path ending in a slash must name a directory (not a link to one),
     * as the kernel's unlink and rmdir require; one whose last name is "." or ".." is refused.
     */
    static void delete(byte[] path, String display) throws IOException {
        Split split = split(path);
        if (split.name == null) {
            throw PosixErrors.exception(EINVAL, display, null);
        }
        DirectoryHandle parent = open(null, split.parent, PosixTreeNative.OPEN_FOLLOW, display);
        try {
            int fd = parent.acquire();
            try {
                if (path.length > 1 && path[path.length - 1] == '/') {
                    long[] record = new long[PosixFacts.RECORD_LONGS];
                    check(PosixTreeNative.facts(fd, split.name, record), display);
                    if (!PosixFacts.fromRecord(record, 0, null).isDirectory()) {
                        throw PosixErrors.exception(ENOTDIR, display, null);
                    }
                }
                check(PosixTreeNative.delete(fd, split.name), display);
            } finally {
                parent.release();
            }
        } finally {
            parent.close();
        }
    }

    /** A descriptor from openDirectory relative to base (null: the working directory). */
    static DirectoryHandle open(DirectoryHandle base, byte[] path, int how, String display)
            throws IOException {
        int dirfd = base == null ? PosixTreeNative.WORKING_DIRECTORY : base.acquire();
        int[] errno = new int[1];
        int fd;
        try {
            fd = PosixTreeNative.openDirectory(dirfd, path, how, errno);
        } finally {
            if (base != null) {
                base.release();
            }
        }
        if (fd < 0) {
            throw PosixErrors.exception(errno[0], display, null);
        }
        return new DirectoryHandle(fd);
    }

    /**
     * Opens a directory entry for reading by its name relative to its directory, never
     * through a link: a directory swapped for a link since the listing fails here (ELOOP or
     * ENOTDIR) and is not entered. The descriptor, or minus the errno.
     */
    static int openChild(PosixEntry dir) {
        DirectoryHandle holder = dir.directory();
        int parentFd = holder.acquire();
        int[] errno = new int[1];
        try {
            int fd = PosixTreeNative.openDirectory(parentFd, dir.nameBytes(),
                    PosixTreeNative.OPEN_READ, errno);
            return fd >= 0 ? fd : -errno[0];
        } finally {
            holder.release();
        }
    }
}
