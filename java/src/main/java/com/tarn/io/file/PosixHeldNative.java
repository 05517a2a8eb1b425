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

    /** The longs of {@link #status}'s record. */
    static final int STATUS_LONGS = PosixFacts.RECORD_LONGS + 4;

    /** The status of what path reaches (follow: a final link followed), or with a null path
     *  of the descriptor fd, from one held descriptor: the facts record, then the birth time's
     *  seconds and nanoseconds, 1 where it is known, and the preferred I/O size. */
    static native int status(byte[] path, int fd, boolean follow, long[] record);

    /** statfs's facts of path's file system: type, block size, fragment size, blocks, free,
     *  available, files, free files, id, name length, flags. */
    static native int fileSystem(byte[] path, long[] record);

    /** unlink(2): never a directory. */
    static native int unlink(byte[] path);

    /** rename(2). */
    static native int rename(byte[] from, byte[] to);
}
