package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileSystemException;
import java.nio.file.FileVisitResult;
import java.nio.file.Path;

/**
 * The walk of a {@link PosixChange}: as the walk of {@link TreeOps}, each directory opened by
 * its name relative to its parent's descriptor and read whole in one call, and then the
 * changes of all its entries made in one more call, relative to the same descriptor. Entries
 * are made into {@link PosixEntry} objects only where the walker hears of them.
 */
final class TreeChange {
    private static final int ENOENT = 2;
    private static final int HEADER = PosixTreeNative.ENTRY_LONGS - PosixFacts.RECORD_LONGS;
    private static final int TYPE_MASK = 0170000;
    private static final int TYPE_DIRECTORY = 0040000;

    private final PosixChange change;
    private final PosixChangeWalker walker;

    private TreeChange(PosixChange change, PosixChangeWalker walker) {
        this.change = change;
        this.walker = walker;
    }

    /**
     * Changes the tree at the file path names from base (the working directory: null); the
     * entries' paths are display's (when not null) or path's below.
     */
    static void walk(DirectoryHandle base, byte[] path, int how, Path display,
            PosixChange change, PosixChangeWalker walker) throws IOException {
        if (change == null || walker == null) {
            throw new NullPointerException(change == null ? "change" : "walker");
        }
        TreeOps.Split split = TreeOps.split(path);
        String shown = display != null ? display.toString() : PathBytes.display(path);
        DirectoryHandle parent = TreeOps.open(base, split.parent, how, shown);
        try {
            long[] record = new long[PosixFacts.RECORD_LONGS];
            int fd = parent.acquire();
            try {
                TreeOps.check(PosixTreeNative.facts(fd, split.nameOrDot(), record), shown);
            } finally {
                parent.release();
            }
            new TreeChange(change, walker).start(new PosixEntry(parent, path, display,
                    split.name, record));
        } finally {
            parent.close();
        }
    }

    private void start(PosixEntry start) throws IOException {
        if (start.isDirectory() && change.postorder()) {
            if (walker.visit(start) != FileVisitResult.TERMINATE) {
                walkDirectory(start);
            }
            return;
        }
        IOException failure = changeOne(start);
        FileVisitResult result = failure == null ? walker.visit(start)
                : walker.changeFailed(start, failure);
        if (result == FileVisitResult.CONTINUE && start.isDirectory()) {
            walkDirectory(start);
        }
    }

    /**
     * The entries of a directory that was visited, then (changed after its entries) its own
     * change, and its leave; false when the walk is to end.
     */
    private boolean walkDirectory(PosixEntry dir) throws IOException {
        int read = entries(dir);
        if (read < 0) {
            return false;
        }
        FileVisitResult result;
        if (change.postorder()) {
            IOException failure = changeOne(dir);
            result = failure == null ? walker.leave(dir) : walker.changeFailed(dir, failure);
        } else {
            result = read > 0 ? walker.leave(dir) : FileVisitResult.CONTINUE;
        }
        return result != FileVisitResult.TERMINATE;
    }

    /**
     * Reads, changes and visits the entries of dir: 1 when they were read, 0 when the
     * directory could not be entered or read (told to the walker), -1 when the walk is to end.
     */
    private int entries(PosixEntry dir) throws IOException {
        int fd = TreeOps.openChild(dir);
        if (fd < 0) {
            return failed(dir, PosixErrors.exception(-fd, dir.shown(), null));
        }
        DirectoryHandle directory = new DirectoryHandle(fd);
        try {
            byte[][] names = new byte[1][];
            int[] errno = new int[1];
            long[] records;
            int count;
            int[] errnos;
            int dirfd = directory.acquire();
            try {
                // An ownership change needs no status but a directory's, as long as no
                // line tells the entries' ids before.
                records = change.statusesOfDirectories()
                        ? PosixTreeNative.readDirectoryTypes(dirfd, names, errno)
                        : PosixTreeNative.readDirectory(dirfd, names, errno);
                if (records == null) {
                    return failed(dir, PosixErrors.exception(errno[0], dir.shown(),
                            null));
                }
                if (!dir.sameFile(records, HEADER)) {
                    return failed(dir, new FileSystemException(dir.shown(), null,
                            "replaced by another directory since it was listed"));
                }
                count = records.length / PosixTreeNative.ENTRY_LONGS - 1;
                int[] targets = new int[count];
                errnos = new int[count];
                for (int i = 0, at = PosixTreeNative.ENTRY_LONGS; i < count;
                        i++, at += PosixTreeNative.ENTRY_LONGS) {
                    targets[i] = records[at + 2] != 0 ? -1
                            : change.target((int) records[at + HEADER], true);
                }
                TreeOps.check(PosixTreeNative.changeEntries(dirfd, names[0], records,
                        change.kind, targets, change.uid, change.gid, errnos),
                        dir.shown());
                EntryChange.settle(dirfd, names[0], records, change, errnos);
            } finally {
                directory.release();
            }
            int depth = dir.depth() + 1;
            for (int i = 0, at = PosixTreeNative.ENTRY_LONGS; i < count;
                    i++, at += PosixTreeNative.ENTRY_LONGS) {
                int status = (int) records[at + 2];
                if (status == ENOENT) {
                    continue;
                }
                boolean isDirectory = status == 0
                        && ((int) records[at + HEADER] & TYPE_MASK) == TYPE_DIRECTORY;
                if (status == 0 && !EntryChange.failed(errnos[i]) && !isDirectory
                        && !change.everyEntry) {
                    continue;
                }
                PosixEntry entry = new PosixEntry(directory, dir, names[0],
                        (int) records[at], (int) records[at + 1], records, at + HEADER, depth,
                        status);
                FileVisitResult result;
                if (status != 0) {
                    result = walker.failed(entry,
                            PosixErrors.exception(status, entry.shown(), null));
                } else if (EntryChange.failed(errnos[i])) {
                    result = walker.changeFailed(entry, EntryChange.failure(errnos[i], entry));
                } else {
                    result = walker.visit(entry);
                }
                if (result == FileVisitResult.TERMINATE) {
                    return -1;
                }
                if (result == FileVisitResult.SKIP_SIBLINGS) {
                    break;
                }
                if (isDirectory && (result == FileVisitResult.CONTINUE || change.postorder())) {
                    boolean enter = result == FileVisitResult.CONTINUE;
                    if (enter ? !walkDirectory(entry) : !finishSkipped(entry)) {
                        return -1;
                    }
                }
            }
            return 1;
        } finally {
            directory.close();
        }
    }

    /** A directory changed after its entries whose entries the walker skipped. */
    private boolean finishSkipped(PosixEntry dir) throws IOException {
        IOException failure = changeOne(dir);
        FileVisitResult result = failure == null ? walker.leave(dir)
                : walker.changeFailed(dir, failure);
        return result != FileVisitResult.TERMINATE;
    }

    /** A directory that could not be entered or read: 0, or -1 when the walk is to end. */
    private int failed(PosixEntry dir, IOException failure) throws IOException {
        return walker.failed(dir, failure) == FileVisitResult.TERMINATE ? -1 : 0;
    }

    /** The change of one entry by its name in its directory: null, or why it failed. */
    private IOException changeOne(PosixEntry entry) {
        return EntryChange.change(entry, change);
    }
}
