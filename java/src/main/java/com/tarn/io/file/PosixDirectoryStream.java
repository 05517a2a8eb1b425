package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.DirectoryIteratorException;
import java.nio.file.DirectoryStream;
import java.nio.file.Path;
import java.util.Iterator;
import java.util.NoSuchElementException;

/**
 * The entries of one open directory, read batch by batch as they are iterated
 * ({@link PosixFiles#newDirectoryStream(Path)}, {@link PosixRoot#newDirectoryStream(Path)}):
 * java.nio's {@link DirectoryStream} contract, its entries {@link PosixEntry}s, which work
 * relative to the stream's descriptor while it is open.
 */
final class PosixDirectoryStream implements DirectoryStream<PosixEntry> {
    private static final int ENOENT = 2;

    private final DirectoryHandle directory;
    /** The entry of the directory itself, the parent of every entry. */
    private final PosixEntry holder;
    private final Filter<? super PosixEntry> filter;
    private final ListingBuffer buffer = new ListingBuffer(ListingBuffer.STREAM_ENTRIES,
            ListingBuffer.STREAM_NAME_BYTES, false);
    private final ListingBuffer.Batch batch = new ListingBuffer.Batch(0, 0);
    private volatile boolean closed;
    private boolean iterated;

    private PosixDirectoryStream(DirectoryHandle directory, PosixEntry holder,
            Filter<? super PosixEntry> filter) {
        this.directory = directory;
        this.holder = holder;
        this.filter = filter;
    }

    /**
     * The stream of the directory path names from base (null: the working directory),
     * opened with how and for reading; the entries' paths are display's (when not null) or
     * path's below. filter: null, or the entries to give.
     */
    static PosixDirectoryStream open(DirectoryHandle base, byte[] path, int how, Path display,
            Filter<? super PosixEntry> filter) throws IOException {
        DirectoryHandle directory = TreeOps.open(base, path, how | PosixTreeNative.OPEN_READ,
                TreeWalk.shown(path, display));
        PosixEntry holder = new PosixEntry(directory, path, display, null,
                new long[PosixFacts.RECORD_LONGS]);
        return new PosixDirectoryStream(directory, holder, filter);
    }

    /**
     * The next entry the filter accepts, read with the next batch where the last one is
     * used up; null at the directory's end, or once the stream is closed. An entry removed
     * between its batch's listing and its status read is left out; one whose status cannot
     * be read fails.
     */
    PosixEntry read() throws IOException {
        for (;;) {
            if (batch.next == batch.count) {
                if (batch.end || closed || !readBatch()) {
                    return null;
                }
                continue;
            }
            int at = ListingBuffer.at(batch, batch.next++);
            long[] records = buffer.records;
            int status = (int) records[at + 2];
            if (status == ENOENT) {
                continue;
            }
            PosixEntry entry = TreeWalk.entry(directory, holder, buffer.names, records, at, 1);
            if (status != 0) {
                throw PosixErrors.exception(status, entry.shown(), null);
            }
            if (filter == null || filter.accept(entry)) {
                return entry;
            }
        }
    }

    /** Reads the next batch: false when the stream was closed meanwhile. */
    private boolean readBatch() throws IOException {
        int fd;
        try {
            fd = directory.acquire();
        } catch (java.nio.file.ClosedDirectoryStreamException e) {
            return false;
        }
        int errno;
        try {
            errno = buffer.read(fd, 0, false, batch);
        } finally {
            directory.release();
        }
        TreeOps.check(errno, holder.shown());
        return true;
    }

    /**
     * The stream's one iterator. Its {@code hasNext} and {@code next} read a batch where the
     * last one is used up and throw {@link DirectoryIteratorException} for a failure; once
     * the stream is closed they give no more entries.
     *
     * @throws IllegalStateException when the stream is closed or gave its iterator before
     */
    @Override
    public synchronized Iterator<PosixEntry> iterator() {
        if (closed) {
            throw new IllegalStateException("Directory stream is closed");
        }
        if (iterated) {
            throw new IllegalStateException("Iterator already obtained");
        }
        iterated = true;
        return new Iterator<PosixEntry>() {
            private PosixEntry pending;
            private boolean atEnd;

            @Override
            public boolean hasNext() {
                if (pending == null && !atEnd) {
                    try {
                        pending = read();
                    } catch (IOException e) {
                        throw new DirectoryIteratorException(e);
                    }
                    atEnd = pending == null;
                }
                return pending != null;
            }

            @Override
            public PosixEntry next() {
                if (!hasNext()) {
                    throw new NoSuchElementException();
                }
                PosixEntry entry = pending;
                pending = null;
                return entry;
            }
        };
    }

    /**
     * Closes the directory's descriptor, once no call is using it; its entries' operations
     * then throw {@link java.nio.file.ClosedDirectoryStreamException}. Closing again does
     * nothing.
     */
    @Override
    public void close() {
        closed = true;
        directory.close();
    }
}
