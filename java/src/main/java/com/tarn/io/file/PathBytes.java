package com.tarn.io.file;

import java.net.URI;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystems;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.ProviderMismatchException;
import java.util.Arrays;

/**
 * How the API turns {@link Path}s into the bytes its natives take, and bytes into Paths, without
 * losing a byte either way. A Path of the default file system holds the bytes of the name it
 * was made from (a directory listing's names as the directory holds them); its text is those
 * bytes decoded in the file-name encoding ({@code sun.jnu.encoding}), with U+FFFD for each
 * sequence not valid in it, so that two names can have one text. The text is used only where
 * it gives the bytes back exactly; otherwise the bytes come from the Path's URI
 * ({@link Path#toUri()} escapes each byte of the absolute path), and a Path is made from bytes
 * through a {@code file:} URI, whose path java.nio takes as bytes. A path given as bytes goes
 * to the kernel as it is.
 */
final class PathBytes {
    /** The encoding of file names, as java.nio's default file system uses it. */
    static final Charset FILE_NAMES = fileNameCharset();

    /**
     * Whether decoding in FILE_NAMES maps distinct byte sequences to distinct texts once no
     * U+FFFD stands for an invalid one (UTF-8, and single-byte code sets such as ISO-8859-1
     * and ASCII): then a text without U+FFFD encodes back into exactly the bytes it was
     * decoded from.
     */
    private static final boolean EXACT_TEXT = FILE_NAMES.equals(StandardCharsets.UTF_8)
            || isExactSingleByte(FILE_NAMES);

    /** Whether FILE_NAMES carries each ASCII character as its own byte, both ways. */
    private static final boolean ASCII_SAFE = carriesAscii(FILE_NAMES);

    /**
     * Whether a text without U+FFFD may go to the natives as text: their conversion into the
     * locale's code set (the one FILE_NAMES names) gives java.nio's bytes for it. So for
     * UTF-8, ISO-8859-1 and ASCII, whose mappings the C library and the JDK share; another
     * code set may map even an ASCII character otherwise (SHIFT_JIS: the backslash).
     */
    private static final boolean NATIVE_TEXT = FILE_NAMES.equals(StandardCharsets.UTF_8)
            || FILE_NAMES.equals(StandardCharsets.ISO_8859_1)
            || FILE_NAMES.equals(StandardCharsets.US_ASCII);

    private static final byte[] DOT = {'.'};
    private static final char REPLACEMENT = '\uFFFD';
    private static final char[] HEX = "0123456789ABCDEF".toCharArray();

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

    private static boolean carriesAscii(Charset charset) {
        byte[] ascii = new byte[127];
        for (int i = 0; i < ascii.length; i++) {
            ascii[i] = (byte) (i + 1);
        }
        try {
            String text = new String(ascii, charset);
            return text.equals(new String(ascii, StandardCharsets.ISO_8859_1))
                    && Arrays.equals(text.getBytes(charset), ascii);
        } catch (RuntimeException unsupported) {
            return false;
        }
    }

    /**
     * Whether charset decodes each byte on its own into one character, U+FFFD for a byte it
     * does not define, no two bytes into the same one, each back into its byte.
     */
    private static boolean isExactSingleByte(Charset charset) {
        try {
            if (!charset.canEncode() || charset.newEncoder().maxBytesPerChar() != 1
                    || charset.newDecoder().maxCharsPerByte() != 1) {
                return false;
            }
            java.util.Set<Character> seen = new java.util.HashSet<>();
            for (int b = 0; b < 256; b++) {
                byte[] one = {(byte) b};
                String text = new String(one, charset);
                if (text.length() != 1) {
                    return false;
                }
                char c = text.charAt(0);
                if (c != REPLACEMENT
                        && (!seen.add(c) || !Arrays.equals(text.getBytes(charset), one))) {
                    return false;
                }
            }
            return true;
        } catch (RuntimeException unsupported) {
            return false;
        }
    }

    // ---- Paths in

    private static String textOf(Path path) {
        if (path.getFileSystem() != FileSystems.getDefault()) {
            throw new ProviderMismatchException();
        }
        return path.toString();
    }

    /**
     * The text that the natives may take for path, converting it as java.nio does: the Path's
     * text when it holds no U+FFFD in a file-name encoding of NATIVE_TEXT; else null, and the
     * path goes as {@link #of} its bytes. The empty path is ".". (indexOf of a character
     * beyond U+00FF returns at once for a text of Latin-1 characters alone.)
     */
    static String text(Path path) {
        String text = textOf(path);
        if (NATIVE_TEXT && text.indexOf(REPLACEMENT) < 0) {
            return text.isEmpty() ? "." : text;
        }
        return null;
    }

    /** null when text goes to the natives, else the exact bytes of path (of). */
    static byte[] unlessText(String text, Path path) {
        return text != null ? null : of(path);
    }

    /** The exact bytes of a path of the default file system; the empty path is ".". */
    static byte[] of(Path path) {
        byte[] bytes = exact(path);
        return bytes.length == 0 ? DOT.clone() : bytes;
    }

    /** The exact bytes of a path of the default file system, empty for the empty path. */
    static byte[] exact(Path path) {
        String text = textOf(path);
        if (exactText(text)) {
            return text.getBytes(FILE_NAMES);
        }
        return fromUri(path, text);
    }

    /** The text of a path for an exception: its own, "." for the empty path. */
    static String shown(Path path) {
        String text = path.toString();
        return text.isEmpty() ? "." : text;
    }

    /**
     * The bytes of path from its URI: the absolute path's bytes, escaped; a directory's has a
     * slash added, which is dropped. A relative path is the absolute one without the default
     * directory (against which java.nio made it absolute) and the slash after it.
     */
    private static byte[] fromUri(Path path, String text) {
        String raw = path.toUri().getRawPath();
        int end = raw.length();
        if (end > 1 && raw.charAt(end - 1) == '/' && !text.endsWith("/")) {
            end--;
        }
        byte[] absolute = unescape(raw, end);
        if (path.isAbsolute()) {
            return absolute;
        }
        byte[] base = DefaultDirectory.BYTES;
        int skip = base.length == 1 ? 1 : base.length + 1;
        if (absolute.length < skip || !startsWith(absolute, base)
                || absolute[skip - 1] != '/') {
            throw new IllegalStateException("a relative path's URI is not below the default"
                    + " directory: " + raw);
        }
        return Arrays.copyOfRange(absolute, skip, absolute.length);
    }

    /** The bytes of java.nio's default directory, which its relative paths' URIs begin with. */
    private static final class DefaultDirectory {
        static final byte[] BYTES = bytes();

        private static byte[] bytes() {
            String raw = FileSystems.getDefault().getPath("").toAbsolutePath().toUri()
                    .getRawPath();
            int end = raw.length();
            if (end > 1 && raw.charAt(end - 1) == '/') {
                end--;
            }
            return unescape(raw, end);
        }
    }

    private static byte[] unescape(String raw, int end) {
        byte[] bytes = new byte[end];
        int length = 0;
        for (int at = 0; at < end; at++) {
            char c = raw.charAt(at);
            if (c == '%') {
                c = (char) (Character.digit(raw.charAt(at + 1), 16) << 4
                        | Character.digit(raw.charAt(at + 2), 16));
                at += 2;
            }
            bytes[length++] = (byte) c;
        }
        return length == end ? bytes : Arrays.copyOf(bytes, length);
    }

    private static boolean startsWith(byte[] bytes, byte[] prefix) {
        for (int i = 0; i < prefix.length; i++) {
            if (bytes[i] != prefix[i]) {
                return false;
            }
        }
        return true;
    }

    private static boolean isAscii(String text) {
        for (int i = 0; i < text.length(); i++) {
            if (text.charAt(i) >= 0x80) {
                return false;
            }
        }
        return true;
    }

    // ---- Paths out

    /** Whether a text decoded in FILE_NAMES encodes back into the bytes it came from. */
    private static boolean exactText(String text) {
        return EXACT_TEXT ? text.indexOf(REPLACEMENT) < 0 : ASCII_SAFE && isAscii(text);
    }

    /**
     * The Path that names what bytes name, as java.nio resolves it: relative bytes give a
     * relative Path. Repeated slashes count as one and a final one is dropped, as for a Path
     * made from text.
     */
    static Path toPath(byte[] bytes) {
        String text = new String(bytes, FILE_NAMES);
        if (exactText(text)) {
            return FileSystems.getDefault().getPath(text);
        }
        return fromBytes(bytes, 0, bytes.length);
    }

    /** parent resolved with a name the directory holds, as its bytes at offset in names. */
    static Path resolve(Path parent, byte[] names, int offset, int length) {
        String name = new String(names, offset, length, FILE_NAMES);
        if (exactText(name)) {
            return parent.resolve(name);
        }
        return parent.resolve(fromBytes(names, offset, length));
    }

    /**
     * A Path of exactly these bytes (slashes made single), through the file: URI that java.nio
     * turns into a path of its bytes: for relative bytes, the URI of "/" and the bytes, whose
     * names below the root are the relative Path.
     */
    private static Path fromBytes(byte[] bytes, int offset, int length) {
        boolean absolute = length > 0 && bytes[offset] == '/';
        StringBuilder uri = new StringBuilder(length * 3 + 8).append("file:///");
        int start = uri.length();
        boolean afterSlash = true;
        for (int at = offset; at < offset + length; at++) {
            int b = bytes[at] & 0xff;
            if (b == '/') {
                if (!afterSlash) {
                    uri.append('/');
                }
                afterSlash = true;
                continue;
            }
            afterSlash = false;
            if (isPlain(b)) {
                uri.append((char) b);
            } else {
                uri.append('%').append(HEX[b >> 4]).append(HEX[b & 0xf]);
            }
        }
        if (uri.length() > start && afterSlash) {
            uri.setLength(uri.length() - 1);
        }
        Path path = FileSystems.getDefault().provider().getPath(URI.create(uri.toString()));
        if (absolute) {
            return path;
        }
        int names = path.getNameCount();
        return names == 0 ? FileSystems.getDefault().getPath("") : path.subpath(0, names);
    }

    /** A byte a URI's path holds as it is. */
    private static boolean isPlain(int b) {
        return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
                || b == '-' || b == '.' || b == '_' || b == '~';
    }

    // ---- Paths given as bytes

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
        byte[] path = Arrays.copyOf(parent, parent.length + (slash ? 0 : 1) + nameLength);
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
