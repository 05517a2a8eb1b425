package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;

/** Listings, walks and roots (the rest of the API joins from its own branch). */
public final class PosixFiles {
    private PosixFiles() {}

    /**
     * The entries of a directory ("." and ".." left out), each with its facts, read in one
     * call to the library: the directory is opened (a final symbolic link is not followed:
     * it fails with ELOOP or ENOTDIR), its entries read, and each one's status read with
     * {@code fstatat} relative to it, never following a link. An entry removed between the
     * listing and its status read is left out. The entries' operations fail: the directory
     * is closed when this returns.
     *
     * @param dir the directory
     * @return its entries, in the order the directory gives them
     * @throws IOException when it cannot be opened or read, or an entry's status not read
     */
    public static List<PosixEntry> list(Path dir) throws IOException {
        return TreeOps.list(null, PathBytes.of(dir), 0, dir);
    }

    /**
     * Walks the tree at start, as {@link PosixWalker} describes: one call to the library for
     * each directory reads all its entries and their facts; each directory is opened by its
     * name relative to its parent's descriptor with {@code O_NOFOLLOW}, so that below start
     * no symbolic link is ever followed and no path is resolved from the root again. A
     * directory swapped for a link (or for another directory) during the walk is reported to
     * {@link PosixWalker#failed}, not entered. The path to start is resolved as any other; a
     * start that is itself a link is visited as one and not entered.
     *
     * @param start where to start
     * @param walker what is done with each entry
     * @throws IOException when start cannot be reached, or as the walker ends the walk
     */
    public static void walk(Path start, PosixWalker walker) throws IOException {
        walk(start, Integer.MAX_VALUE, walker);
    }

    /**
     * As {@link #walk(Path, PosixWalker)}, no deeper than maxDepth below start.
     *
     * @param start where to start
     * @param maxDepth 0 visits start alone
     * @param walker what is done with each entry
     * @throws IOException as {@link #walk(Path, PosixWalker)}
     */
    public static void walk(Path start, int maxDepth, PosixWalker walker) throws IOException {
        TreeOps.walk(null, PathBytes.of(start), PosixTreeNative.OPEN_FOLLOW, start, maxDepth,
                walker);
    }

    /**
     * Opens a {@link PosixRoot} on a directory: operations on paths relative to it that never
     * reach outside it. The path to dir is resolved as any other, but a final symbolic link is
     * refused (ELOOP or ENOTDIR).
     *
     * @param dir the directory
     * @return the root, to be closed
     * @throws IOException when dir cannot be opened as a directory
     */
    public static PosixRoot openRoot(Path dir) throws IOException {
        return PosixRoot.open(dir);
    }
}
