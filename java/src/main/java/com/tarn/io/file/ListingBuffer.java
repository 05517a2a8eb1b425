package com.tarn.io.file;

import java.util.Arrays;

/**
 * The arrays a walk or a directory stream reads its directories into, batch by batch
 * ({@link PosixTreeNative#readBatch}), made once and used again for every batch: reading a
 * directory allocates no array, whatever its size.
 *
 * <p>A walk keeps, for each directory it is in, what is left of that directory's current
 * batch, one above the other as a stack: a directory entered has its batches read after its
 * parent's, and a directory reads its next batch over its last one once it is the deepest
 * again. So the arrays grow with the depth of a walk (by what each directory above has left
 * of its batch), never with the size of a directory; growing copies them, and a batch is
 * addressed by its indexes only, never by a reference to the arrays.
 *
 * <p>The arrays are reused: an entry made from a batch ({@link PosixEntry}) copies its name
 * and facts when it is made, so that reading the next batch never changes an entry handed
 * out.
 */
final class ListingBuffer {
    /**
     * A walk's batch: one getdents64 read of 32 KiB holds at most this many entries (24
     * bytes each for the shortest names), so a batch takes whole reads of that size.
     */
    static final int WALK_ENTRIES = 32768 / 24;
    static final int WALK_NAME_BYTES = 32768;
    /** A directory stream's batch, smaller: a stream may be one of many held open. */
    static final int STREAM_ENTRIES = 256;
    static final int STREAM_NAME_BYTES = 8192;

    /** One directory's place in its listing and where its current batch lies. */
    static class Batch {
        /** The cookie the next batch starts from; 0 before the first. */
        long cookie;
        /** No batch after the current one. */
        boolean end;
        /** The current batch: its first entry index and first name byte in the arrays. */
        int base;
        int namesBase;
        /** Its entries, the next one to take, and the end of its names. */
        int count;
        int next;
        int namesEnd;

        Batch(int base, int namesBase) {
            this.base = base;
            this.namesBase = namesBase;
            this.namesEnd = namesBase;
        }

        /** The entry index in the arrays after this batch: where a deeper batch starts. */
        int top() {
            return base + count;
        }
    }

    private final int entries;
    private final int nameBytes;
    private final boolean changes;
    long[] records = new long[0];
    byte[] names = new byte[0];
    /** For a change walk: each entry's target and the outcome of its change, by index. */
    int[] targets;
    int[] errnos;
    /** The directory's own facts, read with its first batch. */
    final long[] self = new long[PosixFacts.RECORD_LONGS];
    private final long[] cursor = new long[PosixTreeNative.CURSOR_LONGS];

    /** Batches of at most entries entries and nameBytes bytes of names; changes: targets. */
    ListingBuffer(int entries, int nameBytes, boolean changes) {
        this.entries = entries;
        this.nameBytes = nameBytes;
        this.changes = changes;
    }

    /**
     * Reads the next batch of batch's directory fd over its current one (with its own facts
     * into {@link #self} when first): 0, or the errno. Throws OutOfMemoryError when the
     * arrays cannot grow.
     */
    int read(int fd, int how, boolean first, Batch batch) {
        room(batch.base, batch.namesBase);
        cursor[PosixTreeNative.CURSOR_COOKIE] = batch.cookie;
        int errno = PosixTreeNative.readBatch(fd, how, first ? self : null, records, batch.base,
                entries, names, batch.namesBase, cursor);
        if (errno == 0) {
            batch.cookie = cursor[PosixTreeNative.CURSOR_COOKIE];
            batch.end = cursor[PosixTreeNative.CURSOR_END] != 0;
            batch.count = (int) cursor[PosixTreeNative.CURSOR_COUNT];
            batch.namesEnd = (int) cursor[PosixTreeNative.CURSOR_NAMES_END];
            batch.next = 0;
        }
        return errno;
    }

    /** Room for a whole batch from entry index base and name byte namesBase on. */
    private void room(int base, int namesBase) {
        int needed = base + entries;
        if (records.length < needed * PosixTreeNative.ENTRY_LONGS) {
            int grown = Math.max(needed, records.length / PosixTreeNative.ENTRY_LONGS * 2);
            records = Arrays.copyOf(records, grown * PosixTreeNative.ENTRY_LONGS);
            if (changes) {
                targets = targets == null ? new int[grown] : Arrays.copyOf(targets, grown);
                errnos = errnos == null ? new int[grown] : Arrays.copyOf(errnos, grown);
            }
        }
        int neededNames = namesBase + nameBytes;
        if (names.length < neededNames) {
            names = Arrays.copyOf(names, Math.max(neededNames, names.length * 2));
        }
    }

    /** Where entry i of batch starts among the longs of {@link #records}. */
    static int at(Batch batch, int i) {
        return (batch.base + i) * PosixTreeNative.ENTRY_LONGS;
    }
}
