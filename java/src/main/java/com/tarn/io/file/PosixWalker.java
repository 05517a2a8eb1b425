package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileVisitResult;

/**
 * What a walk ({@link PosixFiles#walk(java.nio.file.Path, PosixWalker)},
 * {@link PosixRoot#walk(java.nio.file.Path, PosixWalker)}) does with each entry of a tree.
 *
 * <p>The walk visits the start first, then, for a directory whose visit returned
 * {@link FileVisitResult#CONTINUE}, each of its entries (in the order the directory gives
 * them, "." and ".." left out) and the subtree of each directory among them, and then leaves
 * the directory. {@link FileVisitResult#SKIP_SUBTREE} does not enter a directory,
 * {@link FileVisitResult#SKIP_SIBLINGS} ends its directory's entries (and does not enter that
 * entry), {@link FileVisitResult#TERMINATE} ends the walk.
 *
 * <p>An entry's operations ({@link PosixEntry#setMode}, ...) work relative to the descriptor
 * of the directory that holds it, and only while that descriptor is open: during the visit
 * of the entry and in {@link #leave} for a directory, and during the visits of anything below
 * it down to 31 levels deeper. A walk holds the descriptors of the 32 deepest directories it
 * is in, and of the start's directory; past them, an entry's operations fail with
 * {@link java.nio.file.ClosedDirectoryStreamException} until the walk climbs back. So no
 * depth of tree exhausts the stack or the descriptors of the process: where it runs out of
 * descriptors, a walk closes more of its own before it gives up. A directory whose descriptor
 * was closed is reopened through ".." of its entry the walk comes back from, and taken only
 * when it is the same directory (device and inode): else it is told to {@link #failed} as
 * replaced, and neither its remaining entries nor its {@link #leave} are walked.
 *
 * <p>A directory is read in batches as the walk goes through it, into arrays the walk reuses;
 * each entry handed to the walker holds a copy of its name and facts, so it may be kept. A
 * directory one of whose later batches cannot be read is told to {@link #failed} after the
 * entries already visited, and not left. A method that answers null makes the walk throw
 * {@link NullPointerException}, as java.nio's walks do.
 */
public interface PosixWalker {
    /**
     * Visits an entry: the start, or any entry below it, a directory before its entries.
     *
     * @param entry the entry
     * @return how the walk goes on
     * @throws IOException to end the walk with it
     */
    FileVisitResult visit(PosixEntry entry) throws IOException;

    /**
     * Called after all the entries of a directory (and their subtrees) were visited.
     *
     * @param directory the directory, as it was visited
     * @return how the walk goes on; {@link FileVisitResult#CONTINUE} by default
     * @throws IOException to end the walk with it
     */
    default FileVisitResult leave(PosixEntry directory) throws IOException {
        return FileVisitResult.CONTINUE;
    }

    /**
     * Called for a directory that could not be entered or read (among them one that was
     * swapped for a symbolic link or another file after it was listed: the walk never enters
     * it; and one the walk could not come back to, out of descriptors or replaced), and for an
     * entry whose status could not be read (its facts then hold only its type). Running out of
     * descriptors or memory comes here too, for the directory concerned, with its errno
     * (EMFILE, ENFILE, ENOMEM). An entry removed between the listing and its status read is
     * left out silently.
     *
     * @param entry the entry
     * @param failure what failed, with the errno ({@link PosixException})
     * @return how the walk goes on
     * @throws IOException to end the walk; by default, failure itself
     */
    default FileVisitResult failed(PosixEntry entry, IOException failure) throws IOException {
        throw failure;
    }
}
