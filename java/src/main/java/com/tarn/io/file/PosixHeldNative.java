package com.tarn.io.file;

/**
 * The natives that resolve a name once and act on the descriptor of that resolution: hard
 * links, the status of what a name leads to or of an open descriptor, a file system's facts;
 * and a rename. Paths are bytes; each returns 0 or the errno, as {@link PosixNative}'s do.
 */
final class PosixHeldNative {
    static {
        NativeLoader.load();
    }

    /** The longs of {@link #fileSystem}'s record. */
    static final int FILE_SYSTEM_LONGS = 11;

    private PosixHeldNative() {}

    /** A hard link at link to what target reaches (follow: a final link followed); the facts
     *  of the file linked into {@code record}. */
    static native int hardLink(byte[] target, byte[] link, boolean follow, long[] record);

    /** The facts of what path reaches with a final link followed, read through its descriptor. */
    static native int factsFollowing(byte[] path, long[] record);

    /** The facts of the open descriptor fd. */
    static native int descriptorFacts(int fd, long[] record);

    /** statfs's facts of path's file system: type, block size, fragment size, blocks, free,
     *  available, files, free files, id, name length, flags. */
    static native int fileSystem(byte[] path, long[] record);

    /** statx's birth time of path (null: of the descriptor fd), a final link followed or not:
     *  seconds, nanoseconds, 1 where known, and the I/O block size into {@code out}. */
    static native int birthTime(byte[] path, int fd, boolean follow, long[] out);

    /** rename(2). */
    static native int rename(byte[] from, byte[] to);
}
