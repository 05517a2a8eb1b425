package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileVisitResult;

/**
 * The steps of a walk that makes a {@link PosixChange} ({@link TreeWalk} runs it): the
 * changes of all the entries of a batch of a directory made in one call, right after the
 * batch was read, relative to the directory's descriptor; a directory changed after its entries by its name in its
 * own directory; and what the walker is told of each entry. Entries are made into
 * {@link PosixEntry} objects only where the walker hears of them.
 */
final class TreeChange {
    private TreeChange() {}

    /** How a batch is read: the status of directories alone where the change needs no more. */
    static int how(PosixChange change) {
        // An ownership change needs no status but a directory's, as long as no line tells
        // the entries' ids before.
        return change.statusesOfDirectories() ? PosixTreeNative.READ_TYPES : 0;
    }

    /**
     * Makes the changes of the entries of a batch of dirfd in one call, each tied to the file
     * listed, and settles the entries found swapped or changed since ({@link EntryChange}):
     * each entry's outcome is left in the buffer's errnos at its index. Throws when the call
     * refuses the arrays.
     */
    static void changeEntries(PosixChange change, int dirfd, PosixEntry dir,
            ListingBuffer buffer, ListingBuffer.Batch batch) throws IOException {
        long[] records = buffer.records;
        int[] targets = buffer.targets;
        for (int i = 0; i < batch.count; i++) {
            int at = ListingBuffer.at(batch, i);
            targets[batch.base + i] = records[at + 2] != 0 ? -1
                    : change.target((int) records[at + TreeWalk.HEADER], true);
        }
        int errno = PosixTreeNative.changeEntries(dirfd, buffer.names, records, batch.base,
                batch.count, change.kind, targets, change.uid, change.gid, buffer.errnos);
        if (errno != 0) {
            throw PosixErrors.exception(errno, dir.shown(), null);
        }
        EntryChange.settle(dirfd, buffer, batch, change);
    }

    /**
     * Whether the walker hears of an entry whose status read gave status and whose change
     * gave errno: of every failure, of directories, and of the rest when the change visits
     * every entry.
     */
    static boolean told(PosixChange change, int status, int errno, boolean isDirectory) {
        return status != 0 || EntryChange.failed(errno) || isDirectory || change.everyEntry;
    }

    /** What the walker is told of an entry whose status was read: its change's outcome. */
    static FileVisitResult outcome(PosixChangeWalker walker, PosixEntry entry, int errno)
            throws IOException {
        if (EntryChange.failed(errno)) {
            return TreeWalk.result(walker.changeFailed(entry, EntryChange.failure(errno, entry)));
        }
        return TreeWalk.result(walker.visit(entry));
    }

    /** The change of one entry by its name in its directory: null, or why it failed. */
    static IOException changeOne(PosixChange change, PosixEntry entry) {
        return EntryChange.change(entry, change);
    }
}
