package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileSystemException;
import java.nio.file.FileVisitResult;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermission;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/** Listings and walks over directory descriptors, shared by PosixFiles and PosixRoot. */
final class TreeOps {
    private static final int ENOENT = 2;
    private static final int HEADER = PosixTreeNative.ENTRY_LONGS - PosixFacts.RECORD_LONGS;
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

    /** The text of a path for an exception: the Path's, or the bytes decoded. */
    private static String shown(byte[] path, Path display) {
        return display != null ? display.toString() : PathBytes.display(path);
    }

    /**
     * The entries of the directory path names from base, read whole, its descriptor closed.
     * The entries' paths are display's (when not null) or path's below.
     */
    static List<PosixEntry> list(DirectoryHandle base, byte[] path, int how, Path display)
            throws IOException {
        DirectoryHandle directory = open(base, path, how | PosixTreeNative.OPEN_READ,
                shown(path, display));
        try {
            PosixEntry holder = new PosixEntry(directory, path, display, null,
                    new long[PosixFacts.RECORD_LONGS]);
            List<PosixEntry> entries = read(directory, holder, 1, null);
            for (PosixEntry entry : entries) {
                check(entry.statusErrno(), entry.shown());
            }
            return entries;
        } finally {
            directory.close();
        }
    }

    /**
     * The entries of an open directory, whose entry is parent. Fails when it cannot be read,
     * or when it is not the directory expected (device and inode of a listing's facts, when
     * given).
     */
    private static List<PosixEntry> read(DirectoryHandle directory, PosixEntry parent,
            int depth, PosixEntry listed) throws IOException {
        byte[][] names = new byte[1][];
        int[] errno = new int[1];
        int fd = directory.acquire();
        long[] records;
        try {
            records = PosixTreeNative.readDirectory(fd, names, errno);
        } finally {
            directory.release();
        }
        if (records == null) {
            throw PosixErrors.exception(errno[0], parent.shown(), null);
        }
        if (listed != null && !listed.sameFile(records, HEADER)) {
            throw replaced(parent.shown());
        }
        int count = records.length / PosixTreeNative.ENTRY_LONGS - 1;
        List<PosixEntry> entries = new ArrayList<>(count);
        for (int at = PosixTreeNative.ENTRY_LONGS; at < records.length; at += PosixTreeNative.ENTRY_LONGS) {
            int status = (int) records[at + 2];
            if (status == ENOENT) {
                continue;
            }
            entries.add(new PosixEntry(directory, parent, names[0], (int) records[at],
                    (int) records[at + 1], records, at + HEADER, depth, status));
        }
        return entries;
    }

    /**
     * Walks from the file path names beneath (or, without OPEN_BENEATH, from) base; the
     * entries' paths are display's (when not null) or path's below.
     */
    static void walk(DirectoryHandle base, byte[] path, int how, Path display, int maxDepth,
            PosixWalker walker) throws IOException {
        if (maxDepth < 0) {
            throw new IllegalArgumentException("maxDepth < 0");
        }
        Split split = split(path);
        DirectoryHandle parent = open(base, split.parent, how, shown(path, display));
        try {
            long[] record = new long[PosixFacts.RECORD_LONGS];
            int fd = parent.acquire();
            try {
                check(PosixTreeNative.facts(fd, split.nameOrDot(), record),
                        shown(path, display));
            } finally {
                parent.release();
            }
            PosixEntry start = new PosixEntry(parent, path, display, split.name, record);
            FileVisitResult result = walker.visit(start);
            if (result == FileVisitResult.CONTINUE && start.isDirectory() && maxDepth > 0) {
                descend(start, maxDepth, walker);
            }
        } finally {
            parent.close();
        }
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

    /** Visits the subtree of a directory entry; false when the walk is to end. */
    private static boolean descend(PosixEntry dir, int maxDepth, PosixWalker walker)
            throws IOException {
        int fd = openChild(dir);
        if (fd < 0) {
            return walker.failed(dir, PosixErrors.exception(-fd, dir.shown(), null))
                    != FileVisitResult.TERMINATE;
        }
        DirectoryHandle directory = new DirectoryHandle(fd);
        try {
            List<PosixEntry> entries;
            try {
                entries = read(directory, dir, dir.depth() + 1, dir);
            } catch (IOException e) {
                return walker.failed(dir, e) != FileVisitResult.TERMINATE;
            }
            for (PosixEntry entry : entries) {
                FileVisitResult result;
                int status = entry.statusErrno();
                if (status != 0) {
                    result = walker.failed(entry,
                            PosixErrors.exception(status, entry.shown(), null));
                } else {
                    result = walker.visit(entry);
                }
                if (result == FileVisitResult.TERMINATE) {
                    return false;
                }
                if (result == FileVisitResult.SKIP_SIBLINGS) {
                    break;
                }
                if (result == FileVisitResult.CONTINUE && status == 0 && entry.isDirectory()
                        && entry.depth() < maxDepth && !descend(entry, maxDepth, walker)) {
                    return false;
                }
            }
            return walker.leave(dir) != FileVisitResult.TERMINATE;
        } finally {
            directory.close();
        }
    }

    /** The exception of a directory that is not the one its listing named. */
    private static FileSystemException replaced(String file) {
        return new FileSystemException(file, null,
                "replaced by another directory since it was listed");
    }
}
