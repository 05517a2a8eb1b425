package com.tarn.io.file;

/** The type of a file, from the type bits of its mode ({@link PosixFacts#type()}). */
public enum PosixFileType {
    /** A regular file. */
    REGULAR_FILE,
    /** A directory. */
    DIRECTORY,
    /** A symbolic link. */
    SYMBOLIC_LINK,
    /** A character device. */
    CHARACTER_DEVICE,
    /** A block device. */
    BLOCK_DEVICE,
    /** A named pipe (FIFO). */
    FIFO,
    /** A socket. */
    SOCKET,
    /** Type bits of no known type. */
    UNKNOWN;

    static PosixFileType of(int mode) {
        switch (mode & 0170000) {
            case 0100000: return REGULAR_FILE;
            case 0040000: return DIRECTORY;
            case 0120000: return SYMBOLIC_LINK;
            case 0020000: return CHARACTER_DEVICE;
            case 0060000: return BLOCK_DEVICE;
            case 0010000: return FIFO;
            case 0140000: return SOCKET;
            default: return UNKNOWN;
        }
    }
}
