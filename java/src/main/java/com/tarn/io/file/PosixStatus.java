package com.tarn.io.file;

import java.nio.file.attribute.FileTime;
import java.time.Instant;

/**
 * A file's status read through one held descriptor ({@link PosixFiles#status(byte[],
 * boolean)}): its facts, and from the same descriptor the birth time and the preferred I/O
 * size that statx gives.
 */
public final class PosixStatus {
    private final PosixFacts facts;
    private final long[] extra;

    PosixStatus(long[] record) {
        facts = PosixFacts.fromRecord(record, 0, null);
        int at = PosixFacts.RECORD_LONGS;
        extra = new long[] {record[at], record[at + 1], record[at + 2], record[at + 3]};
    }

    /** @return the facts, as one status read of the descriptor gives them */
    public PosixFacts facts() {
        return facts;
    }

    /** @return the birth time, or null where the kernel or file system keeps none */
    public FileTime birthTime() {
        return extra[2] == 0 ? null : FileTime.from(Instant.ofEpochSecond(extra[0], extra[1]));
    }

    /** @return the preferred size of reads and writes (stx_blksize), 0 where none is given */
    public long ioBlockSize() {
        return extra[3];
    }
}
