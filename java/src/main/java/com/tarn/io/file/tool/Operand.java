package com.tarn.io.file.tool;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * One argument of the tool, or one name the library gave it, as bytes and as the Java string
 * the VM made of them. The library takes names as Java strings and converts them into the
 * locale's code set; where that conversion does not give back the very bytes (a byte that is
 * not valid in the code set turned into U+FFFD when the VM decoded the argument, say), the
 * library would act on another name, so the commands hand such an operand ({@link #exact}
 * false) to the byte forms of {@code PosixFiles} instead. This is the one place that knows how
 * a name reaches the system.
 */
final class Operand {
    /**
     * The property with which the launcher tells that the working directory is gone: a path
     * that still leads to it (a descriptor of the launcher's under /proc/self/fd), since the VM
     * itself has to start in another one.
     */
    static final String GONE_DIRECTORY_PROPERTY = "orvane.tool.cwd";

    private static final char REPLACEMENT = '\uFFFD';

    private final String text;
    private final byte[] bytes;
    private final boolean exact;

    private Operand(String text, byte[] bytes, boolean exact) {
        this.text = text;
        this.bytes = bytes;
        this.exact = exact;
    }

    /**
     * The tool's arguments, each with the bytes the system gave it where they can be known
     * (see {@link Relauncher#argumentBytes}); where they cannot, a string that may stand for
     * bytes the VM could not decode is not exact.
     */
    static List<Operand> ofArguments(String[] args, List<byte[]> given) {
        List<Operand> operands = new ArrayList<>(args.length);
        for (int i = 0; i < args.length; i++) {
            operands.add(given != null && given.size() == args.length
                    ? ofBytes(args[i], given.get(i)) : ofLibrary(args[i]));
        }
        return Collections.unmodifiableList(operands);
    }

    /** An argument whose bytes are known. */
    static Operand ofBytes(String text, byte[] bytes) {
        return new Operand(text, bytes.clone(), Arrays.equals(bytes, text.getBytes(CodeSet.ofVm())));
    }

    /**
     * A name the library gave back (a link text, a mount point), or an argument whose bytes are
     * unknown. The library puts U+FFFD where the stored bytes are not valid in the code set, and
     * a U+0000 or a character beyond U+FFFF may stand for bytes other than those that encode
     * it; a string with none of these is the stored name, and its bytes are the library's.
     */
    static Operand ofLibrary(String text) {
        boolean plain = true;
        for (int i = 0; i < text.length() && plain; i++) {
            char c = text.charAt(i);
            plain = c != REPLACEMENT && c != 0 && !Character.isSurrogate(c);
        }
        return new Operand(text, text.getBytes(CodeSet.ofVm()), plain);
    }

    /** Bytes the system gave (a link's text, as stored): exact, whatever the locale. */
    static Operand ofStored(byte[] bytes) {
        return new Operand(new String(bytes, CodeSet.ofVm()), bytes.clone(), true);
    }

    /**
     * The part of the argument after its first {@code n} characters, which are ASCII (an
     * option's name, as in {@code -tDIR} or {@code --target-directory=DIR}): the value, with
     * the bytes that follow them.
     */
    Operand suffix(int n) {
        String rest = text.substring(n);
        for (int i = 0; i < n; i++) {
            if (text.charAt(i) >= 0x80 || i >= bytes.length || bytes[i] != text.charAt(i)) {
                return ofLibrary(rest);
            }
        }
        byte[] tail = Arrays.copyOfRange(bytes, n, bytes.length);
        return new Operand(rest, tail, exact || Arrays.equals(tail, rest.getBytes(CodeSet.ofVm())));
    }

    /** The string, for texts that are no path: a mode, an owner, a link's text. */
    String text() {
        return text;
    }

    /**
     * The string to hand the library as a path: the text, or where the working directory is
     * gone and the path is relative, the same path under the launcher's hold on that directory,
     * so that the system answers for it as for any name in a removed directory (ENOENT).
     */
    String path() {
        String gone = System.getProperty(GONE_DIRECTORY_PROPERTY);
        if (gone == null || text.isEmpty() || text.startsWith("/")) {
            return text;
        }
        return gone + "/" + text;
    }

    /**
     * The bytes to hand the system as a path: {@link #bytes}, under the launcher's hold on a
     * removed working directory as {@link #path} puts them.
     */
    byte[] pathBytes() {
        String gone = System.getProperty(GONE_DIRECTORY_PROPERTY);
        if (gone == null || bytes.length == 0 || bytes[0] == '/') {
            return bytes.clone();
        }
        byte[] prefix = (gone + "/").getBytes(StandardCharsets.UTF_8);
        byte[] path = Arrays.copyOf(prefix, prefix.length + bytes.length);
        System.arraycopy(bytes, 0, path, prefix.length, bytes.length);
        return path;
    }

    /** The bytes: as given, or for a name of the library's, as it stored them. */
    byte[] bytes() {
        return bytes.clone();
    }

    /** Whether the operand is empty: no name at all, which the system refuses (ENOENT). */
    boolean isEmpty() {
        return bytes.length == 0;
    }

    /**
     * Whether {@link #text} stands for exactly {@link #bytes} in the VM's code set, so that
     * a text read (a user or group name) is that of the bytes.
     */
    boolean exact() {
        return exact;
    }

    /** The string, as usage messages quote an operand. */
    @Override
    public String toString() {
        return text;
    }
}
