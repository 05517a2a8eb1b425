package com.tarn.io.file.tool;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.util.Map;

/**
 * The type of a file itself (a symbolic link is not followed), from java.nio: the library tells
 * a link from the rest but no other type.
 */
final class FileType {
    private static final int TYPE_MASK = 0170000;
    private static final int FIFO = 0010000;
    private static final int CHARACTER_DEVICE = 0020000;
    private static final int DIRECTORY = 0040000;
    private static final int BLOCK_DEVICE = 0060000;
    private static final int REGULAR = 0100000;
    private static final int SYMBOLIC_LINK = 0120000;
    private static final int SOCKET = 0140000;

    private final int type;
    private final long size;

    private FileType(int type, long size) {
        this.type = type;
        this.size = size;
    }

    /**
     * The type of {@code path}, or null when java.nio cannot tell it (a name that the Java VM's
     * code set cannot hold, or a file that went away meanwhile). A path that ends in / is
     * what the kernel finds there: a link's directory.
     */
    static FileType of(String path) {
        try {
            Map<String, Object> attributes = Files.readAttributes(FileFacts.nioPath(path),
                    "unix:mode,size", LinkOption.NOFOLLOW_LINKS);
            return new FileType((Integer) attributes.get("mode") & TYPE_MASK,
                    (Long) attributes.get("size"));
        } catch (IOException | IllegalArgumentException | UnsupportedOperationException e) {
            // InvalidPathException is an IllegalArgumentException.
            return null;
        }
    }

    /** Whether {@code path} is a directory itself, not a link to one. */
    static boolean isDirectory(String path) {
        FileType type = of(path);
        return type != null && type.type == DIRECTORY;
    }

    /** The type's name as stat(1) gives it, such as {@code regular file} or {@code fifo}. */
    String name() {
        return name(type, size);
    }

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
