package com.tarn.io.file;

/**
 * The size and free space of a file system ({@link PosixFiles#space}), in bytes, counted in
 * the file system's fragment size ({@code f_frsize}) as {@code df} counts them, and its file
 * slots (inodes), all from one {@code statfs}.
 */
public final class FileSpace {
    private final long total;
    private final long free;
    private final long available;
    private final long inodes;
    private final long freeInodes;

    FileSpace(long total, long free, long available, long inodes, long freeInodes) {
        this.total = total;
        this.free = free;
        this.available = available;
        this.inodes = inodes;
        this.freeInodes = freeInodes;
    }

    /**
     * The size of the file system.
     *
     * @return f_blocks times f_frsize
     */
    public long total() {
        return total;
    }

    /**
     * The free space, the blocks reserved for the superuser included.
     *
     * @return f_bfree times f_frsize
     */
    public long free() {
        return free;
    }

    /**
     * The space an unprivileged user can use, whoever asks (root too): what {@code df} shows
     * as available.
     *
     * @return f_bavail times f_frsize
     */
    public long available() {
        return available;
    }

    /**
     * The number of file slots (inodes) of the file system; 0 where it keeps no such count
     * (btrfs, vfat and most pseudo file systems).
     *
     * @return f_files
     */
    public long inodes() {
        return inodes;
    }

    /**
     * The free file slots (inodes), what {@code df -i} shows as IFree.
     *
     * @return f_ffree
     */
    public long freeInodes() {
        return freeInodes;
    }

    @Override
    public String toString() {
        return "FileSpace[total=" + total + ", free=" + free + ", available=" + available
                + ", inodes=" + inodes + ", freeInodes=" + freeInodes + "]";
    }
}
