package com.tarn.io.file.tool;

/** The names stat(1) gives the types of files. */
final class FileType {
    private static final int TYPE_MASK = 0170000;
    private static final int FIFO = 0010000;
    private static final int CHARACTER_DEVICE = 0020000;
    private static final int DIRECTORY = 0040000;
    private static final int BLOCK_DEVICE = 0060000;
    private static final int REGULAR = 0100000;
    private static final int SYMBOLIC_LINK = 0120000;
    private static final int SOCKET = 0140000;

    private FileType() {}

    /** The name stat(1) gives the type of a file of this {@code st_mode} and size. */
    static String name(int mode, long size) {
        switch (mode & TYPE_MASK) {
            case REGULAR:
                return size == 0 ? "regular empty file" : "regular file";
            case DIRECTORY:
                return "directory";
            case SYMBOLIC_LINK:
                return "symbolic link";
            case FIFO:
                return "fifo";
            case SOCKET:
                return "socket";
            case CHARACTER_DEVICE:
                return "character special file";
            case BLOCK_DEVICE:
                return "block special file";
            default:
                return "weird file";
        }
    }
}
