package com.tarn.io.file;

import java.nio.charset.Charset;
import java.nio.file.FileSystems;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.ProviderMismatchException;

/**
 * How the API turns paths into what its natives take. A {@link Path} of the default file
 * system goes as its text, which the library converts to the locale's code set as for every
 * other path; its bytes, where a caller needs them ({@link #of}), are that text in the
 * platform's file-name encoding ({@code sun.jnu.encoding}), as java.nio encodes it. A path given
 * as bytes goes to the kernel as it is.
 */
final class PathBytes {
    /** The encoding of file names, as java.nio's default file system uses it. */
    static final Charset FILE_NAMES = fileNameCharset();

    private PathBytes() {}

    private static Charset fileNameCharset() {
        String name = System.getProperty("sun.jnu.encoding");
        try {
            if (name != null) {
                return Charset.forName(name);
            }
        } catch (RuntimeException unsupported) {
            // as below
        }
        return Charset.defaultCharset();
    }

    /** The text of a path of the default file system; the empty path is ".". */
    static String text(Path path) {
        if (path.getFileSystem() != FileSystems.getDefault()) {
            throw new ProviderMismatchException();
        }
        String text = path.toString();
        return text.isEmpty() ? "." : text;
    }

    /** The bytes of a path of the default file system. */
    static byte[] of(Path path) {
        return text(path).getBytes(FILE_NAMES);
    }

    /** The bytes given, checked: not null, no zero byte. */
    static byte[] checked(byte[] bytes) {
        if (hasZero(bytes)) {
            throw new InvalidPathException(display(bytes), "Nul character not allowed");
        }
        return bytes;
    }

    static boolean hasZero(byte[] bytes) {
        for (byte b : bytes) {
            if (b == 0) {
                return true;
            }
        }
        return false;
    }

    /** parent and name joined as a walk joins them: one slash between, none added to one. */
    static byte[] joined(byte[] parent, byte[] name, int nameOffset, int nameLength) {
        boolean slash = parent.length > 0 && parent[parent.length - 1] == '/';
        byte[] path = java.util.Arrays.copyOf(parent,
                parent.length + (slash ? 0 : 1) + nameLength);
        if (!slash) {
            path[parent.length] = '/';
        }
        System.arraycopy(name, nameOffset, path, path.length - nameLength, nameLength);
        return path;
    }

    /** The text of path bytes for a message: decoded, invalid sequences replaced. */
    static String display(byte[] bytes) {
        return new String(bytes, FILE_NAMES);
    }
}
