package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileVisitResult;

/**
 * What a walk that makes a {@link PosixChange} tells: as {@link PosixWalker}, where
 * {@link #visit} of an entry comes after its change was made (but for a directory whose
 * ownership changes after its entries: its change is told by {@link #leave}), and a change
 * that failed comes to {@link #changeFailed} instead. The facts of an entry are those read
 * before its change.
 *
 * <p>The walker visits the start, every directory, and every other entry only when the
 * change was made {@link PosixChange#visitingEveryEntry()}.
 */
public interface PosixChangeWalker extends PosixWalker {
    /**
     * Called instead of {@link #visit} (or, for a directory changed after its entries,
     * {@link #leave}) when the entry's change failed. For a directory changed before its
     * entries, {@link FileVisitResult#CONTINUE} still enters it.
     *
     * @param entry the entry, its facts as read before the change
     * @param failure what failed, with the errno ({@link PosixException}), or a
     *     {@link java.nio.file.FileSystemException} without one when the entry's name held
     *     another file than the one listed: nothing was changed
     * @return how the walk goes on
     * @throws IOException to end the walk; by default, failure itself
     */
    default FileVisitResult changeFailed(PosixEntry entry, IOException failure)
            throws IOException {
        throw failure;
    }
}
