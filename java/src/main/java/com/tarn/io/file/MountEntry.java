package com.tarn.io.file;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * One entry of the kernel's mount table for this process ({@link PosixFiles#mounts()}): the
 * mounted device (or source), the directory it is mounted on, the file system type and the
 * mount options, with the table's escapes ({@code \040} for a space, {@code \011},
 * {@code \012}, {@code \134}) decoded.
 */
public final class MountEntry {
    private final String device;
    private final String directory;
    private final byte[] directoryBytes;
    private final String type;
    private final String options;

    MountEntry(String device, String directory, byte[] directoryBytes, String type,
            String options) {
        this.device = device;
        this.directory = directory;
        this.directoryBytes = directoryBytes;
        this.type = type;
        this.options = options;
    }

    /**
     * The mounted device or source, for example {@code /dev/sda1} or {@code tmpfs}.
     *
     * @return the first field of the entry
     */
    public String device() {
        return device;
    }

    /**
     * The directory the file system is mounted on.
     *
     * @return the second field, decoded in the file-name encoding
     */
    public String directory() {
        return directory;
    }

    /**
     * The directory's exact bytes, for a name that is not valid in the file-name encoding.
     *
     * @return a new array of the second field's bytes, escapes decoded
     */
    public byte[] directoryBytes() {
        return directoryBytes.clone();
    }

    /**
     * The file system type, for example {@code ext4}.
     *
     * @return the third field
     */
    public String type() {
        return type;
    }

    /**
     * The mount options, comma-separated as the kernel lists them.
     *
     * @return the fourth field, for example {@code rw,relatime}
     */
    public String options() {
        return options;
    }

    @Override
    public String toString() {
        return device + " on " + directory + " type " + type + " (" + options + ")";
    }

    /** The entries of the table's text, in its order; lines of fewer than four fields are left
     * out. One pass over the text. */
    static List<MountEntry> parse(byte[] table) {
        List<MountEntry> entries = new ArrayList<>();
        Fields fields = new Fields(table);
        while (fields.nextLine()) {
            byte[] device = fields.next();
            byte[] directory = fields.next();
            byte[] type = fields.next();
            byte[] options = fields.next();
            if (options != null) {
                entries.add(new MountEntry(text(device), text(directory), directory, text(type),
                        text(options)));
            }
        }
        return Collections.unmodifiableList(entries);
    }

    private static String text(byte[] field) {
        for (byte b : field) {
            if (b < 0) {
                return new String(field, PathBytes.FILE_NAMES);
            }
        }
        return new String(field, java.nio.charset.StandardCharsets.ISO_8859_1);
    }

    /** The space-separated fields of the table's lines. */
    private static final class Fields {
        private final byte[] text;
        private int at;
        private int lineEnd;

        Fields(byte[] text) {
            this.text = text;
            this.lineEnd = -1;
        }

        /** Moves to the next line; false at the end of the text. */
        boolean nextLine() {
            at = lineEnd + 1;
            if (at >= text.length) {
                return false;
            }
            int end = at;
            while (end < text.length && text[end] != '\n') {
                end++;
            }
            lineEnd = end;
            return true;
        }

        /** The next field of the line, escapes decoded; null when the line has no more. */
        byte[] next() {
            while (at < lineEnd && (text[at] == ' ' || text[at] == '\t')) {
                at++;
            }
            if (at >= lineEnd) {
                return null;
            }
            int start = at;
            boolean escaped = false;
            while (at < lineEnd && text[at] != ' ' && text[at] != '\t') {
                escaped |= text[at] == '\\';
                at++;
            }
            if (!escaped) {
                byte[] field = new byte[at - start];
                System.arraycopy(text, start, field, 0, field.length);
                return field;
            }
            return unescape(start, at);
        }

        /** The bytes of text[start, end) with each backslash and three octal digits made the
         * byte they stand for; any other backslash stays as it is. */
        private byte[] unescape(int start, int end) {
            byte[] out = new byte[end - start];
            int n = 0;
            for (int i = start; i < end; i++) {
                if (text[i] == '\\' && i + 3 < end + 1 && octal(i + 1, end) && octal(i + 2, end)
                        && octal(i + 3, end)) {
                    out[n++] = (byte) (((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3)
                            | (text[i + 3] - '0'));
                    i += 3;
                } else {
                    out[n++] = text[i];
                }
            }
            byte[] field = new byte[n];
            System.arraycopy(out, 0, field, 0, n);
            return field;
        }

        private boolean octal(int i, int end) {
            return i < end && text[i] >= '0' && text[i] <= '7';
        }
    }
}
