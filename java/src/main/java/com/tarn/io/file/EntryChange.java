package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileSystemException;
import java.util.Arrays;
import java.util.function.IntUnaryOperator;

/**
 * Changes of one entry tied to the file its listing read ({@link PosixTreeNative#changeEntry}),
 * and what the outcomes of {@link PosixTreeNative#changeEntries} mean: a change is never made
 * to a file swapped in under the entry's name since it was listed, and a mode computed from
 * the mode listed is computed again from the mode the file has at the moment of the change,
 * so that set-id bits the kernel cleared since (after a change of owner) are never restored.
 */
final class EntryChange {
    /** How often a change is computed again for a mode that keeps changing under it. */
    private static final int ATTEMPTS = 8;
    private static final int EAGAIN = 11;
    private static final int HEADER = PosixTreeNative.ENTRY_LONGS - PosixFacts.RECORD_LONGS;
    private static final String REPLACED = "replaced by another file since it was listed";

    private EntryChange() {}

    /**
     * One change of entry by its name in its directory: kind, the target from the st_mode
     * of the file as it is (null: none), uid and gid. 0, an errno,
     * {@link PosixTreeNative#ENTRY_SWAPPED} or {@link PosixTreeNative#ENTRY_LEFT_ALONE}.
     */
    static int of(PosixEntry entry, int kind, IntUnaryOperator target, int uid, int gid) {
        DirectoryHandle holder = entry.directory();
        int fd = holder.acquire();
        try {
            return checked(fd, entry.nameBytes(), entry.factsRecord(), kind, target, uid, gid,
                    false);
        } finally {
            holder.release();
        }
    }

    /**
     * The change of path beneath dirfd, first checked against facts (read of it before) and
     * computed again from its facts as they are where they differ: by its name, for an entry
     * (a file swapped in under it is {@link PosixTreeNative#ENTRY_SWAPPED}), or by the path,
     * whichever file it names (anyFile). facts is overwritten.
     */
    static int checked(int dirfd, byte[] path, long[] facts, int kind, IntUnaryOperator target,
            int uid, int gid, boolean anyFile) {
        for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
            int mode = target == null ? 0 : target.applyAsInt((int) facts[0]);
            if (mode < 0) {
                return PosixTreeNative.ENTRY_LEFT_ALONE;
            }
            int outcome = PosixTreeNative.changeEntry(dirfd, path, facts, kind, mode, uid, gid);
            if (outcome != PosixTreeNative.ENTRY_STALE
                    && !(anyFile && outcome == PosixTreeNative.ENTRY_SWAPPED)) {
                return outcome;
            }
        }
        return EAGAIN;
    }

    /**
     * Settles the outcomes of a {@link PosixTreeNative#changeEntries} call on a batch of
     * dirfd, in the buffer's errnos: each entry whose mode was no longer the listing's is
     * changed again, its target computed from the mode it has. Left in the outcomes: 0, an
     * errno, {@link PosixTreeNative#ENTRY_LEFT_ALONE} or {@link PosixTreeNative#ENTRY_SWAPPED}.
     */
    static void settle(int dirfd, ListingBuffer buffer, ListingBuffer.Batch batch,
            PosixChange change) {
        int[] outcomes = buffer.errnos;
        for (int i = batch.base; i < batch.base + batch.count; i++) {
            if (outcomes[i] != PosixTreeNative.ENTRY_STALE) {
                continue;
            }
            int at = i * PosixTreeNative.ENTRY_LONGS;
            long[] records = buffer.records;
            int offset = (int) records[at];
            byte[] name = Arrays.copyOfRange(buffer.names, offset, offset + (int) records[at + 1]);
            long[] facts = Arrays.copyOfRange(records, at + HEADER,
                    at + HEADER + PosixFacts.RECORD_LONGS);
            outcomes[i] = checked(dirfd, name, facts, change.kind, new WalkTarget(change, true),
                    change.uid, change.gid, false);
        }
    }

    /** The change of a walk made to one entry (its start, or a directory): null, or why not. */
    static IOException change(PosixEntry entry, PosixChange change) {
        return failure(of(entry, change.kind, new WalkTarget(change, false), change.uid,
                change.gid), entry);
    }

    /** The same mode whatever the file's (with {@link PosixTreeNative#ANY_MODE}). */
    static IntUnaryOperator fixed(int mode) {
        return new IntUnaryOperator() {
            @Override
            public int applyAsInt(int stMode) {
                return mode;
            }
        };
    }

    /** The nine permission bits set, the set-id and sticky bits the file has kept. */
    static IntUnaryOperator keepingSpecialBits(int permissions) {
        return new IntUnaryOperator() {
            @Override
            public int applyAsInt(int stMode) {
                return (stMode & 07000) | permissions;
            }
        };
    }

    /** A walk's target for an entry of this st_mode (no lambda: the tool's start has none). */
    private static final class WalkTarget implements IntUnaryOperator {
        private final PosixChange change;
        private final boolean inDirectory;

        WalkTarget(PosixChange change, boolean inDirectory) {
            this.change = change;
            this.inDirectory = inDirectory;
        }

        @Override
        public int applyAsInt(int stMode) {
            return change.target(stMode, inDirectory);
        }
    }

    /** Whether an outcome is a failure that the walker is told of. */
    static boolean failed(int outcome) {
        return outcome > 0 || outcome == PosixTreeNative.ENTRY_SWAPPED;
    }

    /** The failure an outcome means for entry, null for none. */
    static IOException failure(int outcome, PosixEntry entry) {
        if (!failed(outcome)) {
            return null;
        }
        return outcome == PosixTreeNative.ENTRY_SWAPPED
                ? new FileSystemException(entry.shown(), null, REPLACED)
                : PosixErrors.exception(outcome, entry.shown(), null);
    }
}
