package com.tarn.io.file;

/**
 * The facts of a file system as one statfs gives them, read by
 * {@link PosixFiles#fileSystem(byte[])}.
 */
public final class FileSystemFacts {
    private final long[] record;

    FileSystemFacts(long[] record) {
        this.record = record.clone();
    }

    /** @return the kernel's magic number of the file system's type (f_type) */
    public long type() {
        return record[0];
    }

    /** @return the preferred transfer size in bytes (f_bsize) */
    public long blockSize() {
        return record[1];
    }

    /** @return the unit of the block counts in bytes (f_frsize) */
    public long fundamentalBlockSize() {
        return record[2];
    }

    /** @return the blocks in all */
    public long blocks() {
        return record[3];
    }

    /** @return the free blocks, those kept for the superuser included */
    public long freeBlocks() {
        return record[4];
    }

    /** @return the blocks free for an unprivileged process */
    public long availableBlocks() {
        return record[5];
    }

    /** @return the file slots (inodes) in all */
    public long files() {
        return record[6];
    }

    /** @return the free file slots */
    public long freeFiles() {
        return record[7];
    }

    /** @return the file system's id (f_fsid), its first word in the high half */
    public long id() {
        return record[8];
    }

    /** @return the longest name the file system takes (f_namelen) */
    public long maxNameLength() {
        return record[9];
    }

    /** @return the mount flags (f_flags) */
    public long flags() {
        return record[10];
    }
}
