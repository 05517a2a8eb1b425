package com.tarn.io.file;

import java.io.Closeable;
import java.io.IOException;

/**
 * The file a name reaches with a final symbolic link followed, held open ({@code O_PATH}) from
 * the one resolution of the name: its facts are read and its changes made on that descriptor,
 * so a link swapped in, out or retargeted after the resolution never redirects them. What the
 * resolution reached gets every change, or none.
 *
 * <p>Close it when done; the operations then throw
 * {@link java.nio.file.ClosedDirectoryStreamException}.
 */
public final class PosixTarget implements Closeable {
    private static final byte[] DOT = {'.'};

    private final DirectoryHandle handle;
    private final PosixFacts facts;
    private final String shown;

    private PosixTarget(DirectoryHandle handle, PosixFacts facts, String shown) {
        this.handle = handle;
        this.facts = facts;
        this.shown = shown;
    }

    /**
     * Holds what path reaches, resolved as the kernel resolves it, a final link followed.
     *
     * @param path the path's bytes, as they go to the kernel
     * @return the held file
     * @throws IOException the java.nio exception of the open's errno (a dangling link:
     *     {@link java.nio.file.NoSuchFileException}; a loop: ELOOP)
     */
    public static PosixTarget hold(byte[] path) throws IOException {
        byte[] bytes = PathBytes.checked(path).clone();
        return open(null, bytes, PathBytes.display(bytes));
    }

    /**
     * Holds what an entry of a walk or listing reaches: its name relative to the directory that
     * holds it, a final link followed (the link's text resolved from that directory, as the
     * kernel resolves it).
     *
     * @param entry the entry, while its directory is open
     * @return the held file
     * @throws IOException as {@link #hold(byte[])}
     */
    public static PosixTarget hold(PosixEntry entry) throws IOException {
        return open(entry.directory(), entry.nameBytes(), entry.toString());
    }

    private static PosixTarget open(DirectoryHandle base, byte[] path, String shown)
            throws IOException {
        long[] record = new long[PosixFacts.RECORD_LONGS];
        int[] errno = new int[1];
        int dirfd = base == null ? PosixTreeNative.WORKING_DIRECTORY : base.acquire();
        int fd;
        try {
            fd = PosixTargetNative.open(dirfd, path, record, errno);
        } finally {
            if (base != null) {
                base.release();
            }
        }
        if (fd < 0) {
            throw PosixErrors.exception(errno[0], shown, null);
        }
        return new PosixTarget(new DirectoryHandle(fd), PosixFacts.fromRecord(record, 0, null),
                shown);
    }

    /**
     * The facts of the file held, as read through the descriptor when it was opened.
     *
     * @return the facts (never those of a link)
     */
    public PosixFacts facts() {
        return facts;
    }

    /**
     * Sets the 12 mode bits of the file held.
     *
     * @param mode the bits
     * @throws IOException the exception of the errno
     */
    public void setMode(int mode) throws IOException {
        int fd = handle.acquire();
        try {
            TreeOps.check(PosixTargetNative.setMode(fd, mode), shown);
        } finally {
            handle.release();
        }
    }

    /**
     * Gives the file held to uid and gid in one call; -1 leaves either. Both -1 changes
     * nothing but the change time, as {@code chown(2)} does.
     *
     * @param uid the user id, or -1
     * @param gid the group id, or -1
     * @throws IOException the exception of the errno
     */
    public void setOwnerIds(int uid, int gid) throws IOException {
        int fd = handle.acquire();
        try {
            TreeOps.check(PosixTargetNative.setOwner(fd, uid, gid), shown);
        } finally {
            handle.release();
        }
    }

    /**
     * Walks the directory held as {@link PosixFiles#walk(byte[], PosixChange,
     * PosixChangeWalker)} walks a start: every directory below opened relative to its parent's
     * descriptor, no link below followed. The start entry is the directory held, named
     * {@code .}.
     *
     * @param change what to change
     * @param walker what is told of each entry
     * @throws IOException when the directory cannot be reached, or as the walker ends it
     */
    public void walk(PosixChange change, PosixChangeWalker walker) throws IOException {
        TreeWalk.walk(handle, DOT, PosixTreeNative.OPEN_FOLLOW, null, change, walker);
    }

    /**
     * Walks the directory held as {@link PosixFiles#walk(byte[], PosixWalker)} walks a start.
     *
     * @param walker what is done with each entry
     * @throws IOException when the directory cannot be reached
     */
    public void walk(PosixWalker walker) throws IOException {
        TreeWalk.walk(handle, DOT, PosixTreeNative.OPEN_FOLLOW, null, Integer.MAX_VALUE, walker);
    }

    /** Closes the descriptor; once a call using it ends. */
    @Override
    public void close() {
        handle.close();
    }
}
