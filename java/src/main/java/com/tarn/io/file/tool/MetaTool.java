package com.tarn.io.file.tool;

import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFiles;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystemException;
import java.nio.file.FileVisitResult;
import java.util.Arrays;

/**
 * What the ACL, attribute, capability and flag commands share: each operand acted on by its
 * exact bytes, names printed as Debian's tools print them, their error lines' words, and the
 * walk of {@code -R}.
 */
final class MetaTool {
    /** The most links a command line's name is followed through, as the kernel's bound. */
    private static final int MAX_LINKS = 40;

    /** The failures to reach a file, whose lines say no more than Debian's tools do. */
    private static final java.util.Set<String> REACHING = new java.util.HashSet<>(
            Arrays.asList("ENOENT", "ENOTDIR", "EACCES", "ELOOP", "ENAMETOOLONG"));

    private MetaTool() {}

    /** One file a command acts on: one of the walk's entries, or a path's bytes. */
    interface Visit {
        /**
         * @param path the bytes to act on by path, or null for an entry
         * @param entry the walk's entry (its calls relative to its directory), or null
         * @param shown the name as the command shows it: the operand's bytes, and below it
         *     the names of the tree
         */
        void visit(byte[] path, PosixEntry entry, byte[] shown) throws IOException;
    }

    /**
     * The reason of a failure as the C library words it ("No such file or directory"),
     * without the errno's name the library adds.
     */
    static String text(IOException e) {
        String reason = reason(e);
        int open = reason.indexOf(" (E");
        int close = open < 0 ? -1 : reason.indexOf(')', open);
        return close < 0 ? reason : reason.substring(0, open);
    }

    /**
     * What part of a request the library named as failing ("flags +C"), in parentheses after
     * a space, or "" when it named none or the file could not be reached at all.
     */
    static String detail(IOException e) {
        String reason = reason(e);
        int open = reason.indexOf(" (E");
        int close = open < 0 ? -1 : reason.indexOf(')', open);
        if (!(e instanceof PosixException) || close < 0 || !reason.startsWith(": ", close + 1)
                || REACHING.contains(((PosixException) e).errnoName())) {
            return "";
        }
        return " (" + reason.substring(close + 3) + ")";
    }

    private static String reason(IOException e) {
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        return e.getMessage() != null ? e.getMessage() : e.toString();
    }

    /** Whether the failure is the file's being missing (ENOENT). */
    static boolean missing(IOException e) {
        return e instanceof PosixException && ((PosixException) e).errnoName().equals("ENOENT");
    }

    /** Bytes as an operand of the library's, for the reporter to write as they are. */
    static Operand bytes(byte[] bytes) {
        return Operand.ofStored(bytes);
    }

    /** Text as bytes, UTF-8 (the tool's own words, ASCII). */
    static byte[] bytes(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    /**
     * A name as getfacl quotes it: a newline or carriage return as a backslash and three octal
     * digits, a backslash doubled; every other byte as it is.
     */
    static byte[] aclQuoted(byte[] name) {
        return quoted(name, false);
    }

    /** A name as getfattr quotes it: as getfacl, but a backslash too in octal. */
    static byte[] attrQuoted(byte[] name) {
        return quoted(name, true);
    }

    private static byte[] quoted(byte[] name, boolean octalBackslash) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(name.length + 8);
        for (byte b : name) {
            if (b == '\n' || b == '\r' || (b == '\\' && octalBackslash)) {
                out.write('\\');
                out.write('0' + ((b >> 6) & 3));
                out.write('0' + ((b >> 3) & 7));
                out.write('0' + (b & 7));
            } else if (b == '\\') {
                out.write('\\');
                out.write('\\');
            } else {
                out.write(b);
            }
        }
        return out.toByteArray();
    }

    /** A name as getfacl and getfattr show it after "# file: ": leading slashes dropped. */
    static byte[] shownName(byte[] name) {
        int i = 0;
        while (i < name.length - 1 && name[i] == '/') {
            i++;
        }
        return Arrays.copyOfRange(name, i, name.length);
    }

    /** Whether the operand is an absolute path, whose leading '/' getfacl drops. */
    static boolean absolute(Operand operand) {
        byte[] bytes = operand.bytes();
        return bytes.length > 0 && bytes[0] == '/';
    }

    /** first and second joined. */
    static byte[] concat(byte[] first, byte[] second) {
        byte[] all = Arrays.copyOf(first, first.length + second.length);
        System.arraycopy(second, 0, all, first.length, second.length);
        return all;
    }

    /**
     * The file a command line's name stands for, as Debian's ACL and attribute tools take it:
     * a symbolic link given by name is followed, by its text relative to the link's directory
     * (those inside a tree never are).
     */
    static byte[] followed(byte[] path) throws IOException {
        byte[] at = path;
        for (int i = 0; i < MAX_LINKS && PosixFiles.facts(at).isSymbolicLink(); i++) {
            byte[] text = PosixFiles.readSymbolicLink(at);
            if (text.length == 0 || text[0] == '/') {
                at = text;
            } else {
                byte[] parent = PosixFiles.parentOf(at);
                at = concat(parent[parent.length - 1] == '/' ? parent
                        : concat(parent, new byte[] {'/'}), text);
            }
        }
        return at;
    }

    /**
     * Hands the visit the operand (a link followed, as Debian's tools follow a name given)
     * and, with recurse and an operand that is a directory itself, every file of the tree
     * below it but its symbolic links, through the library's walk: each entry acted on by its
     * name relative to its directory's descriptor, never through a link, so that nothing
     * outside the tree changes whatever is renamed or swapped meanwhile. A failure to read a
     * directory goes to failed, and the walk goes on.
     */
    static void each(Operand operand, boolean recurse, Visit visit, Failed failed)
            throws IOException {
        byte[] path = operand.pathBytes();
        byte[] shown = operand.bytes();
        if (!recurse || !PosixFiles.facts(path).isDirectory()) {
            visit.visit(followed(path), null, shown);
            return;
        }
        int start = path.length;
        PosixFiles.walk(path, new com.tarn.io.file.PosixWalker() {
            @Override
            public FileVisitResult visit(PosixEntry entry) throws IOException {
                if (entry.depth() > 0 && entry.facts().isSymbolicLink()) {
                    return FileVisitResult.CONTINUE;
                }
                byte[] below = entry.pathBytes();
                byte[] name = concat(shown, Arrays.copyOfRange(below, Math.min(start,
                        below.length), below.length));
                try {
                    visit.visit(null, entry, name);
                } catch (IOException e) {
                    failed.failed(name, e);
                }
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult failed(PosixEntry entry, IOException failure) {
                byte[] below = entry.pathBytes();
                failed.failed(concat(shown, Arrays.copyOfRange(below, Math.min(start,
                        below.length), below.length)), failure);
                return FileVisitResult.CONTINUE;
            }
        });
    }

    /** Output made of the tool's text (UTF-8) and names as their bytes. */
    static final class Text {
        private final ByteArrayOutputStream out = new ByteArrayOutputStream();

        Text add(String text) {
            byte[] bytes = bytes(text);
            out.write(bytes, 0, bytes.length);
            return this;
        }

        Text add(byte[] bytes) {
            out.write(bytes, 0, bytes.length);
            return this;
        }

        boolean isEmpty() {
            return out.size() == 0;
        }

        /** Writes it on standard output as it is. */
        void print(Reporter reporter) {
            reporter.print(Operand.ofStored(out.toByteArray()), "");
        }
    }

    /** Reports one file's failure by the name shown. */
    interface Failed {
        void failed(byte[] shown, IOException e);
    }
}
