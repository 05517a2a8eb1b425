package com.tarn.io.file;

/**
 * The size and free space of a file system ({@link PosixFiles#space}), in bytes, counted in
 * the file system's fragment size ({@code f_frsize}) as {@code df} counts them.
 */
public final class FileSpace {
    private final long total;
    private final long free;
    private final long available;

    FileSpace(long total, long free, long available) {
        this.total = total;
        this.free = free;
        this.available = available;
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

    @Override
    public String toString() {
        return "FileSpace[total=" + total + ", free=" + free + ", available=" + available + "]";
    }
}
