package com.tarn.io.file;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * One entry of the kernel's mount table for this process ({@link PosixFiles#mounts()}): the
 * mounted device (or source), the directory it is mounted on, the file system type and the
 * mount options, with the table's escapes ({@code \040} for a space, {@code \011},
 * {@code \012}, {@code \134}) decoded; from {@code /proc/self/mountinfo} also the mount's id,
 * its parent's, the device number and the directory of the file system mounted there.
 */
public final class MountEntry {
    /** Options the kernel lists among the file system's that {@code /proc/self/mounts} puts
     * before the mount's own. */
    private static final List<String> SUPER_FLAGS = Arrays.asList("sync", "dirsync", "mand",
            "lazytime");

    private final byte[] deviceBytes;
    private final String device;
    private final String directory;
    private final byte[] directoryBytes;
    private final String type;
    private final String options;
    private final int id;
    private final int parentId;
    private final long deviceNumber;
    private final byte[] root;

    private MountEntry(byte[] device, byte[] directory, byte[] type, String options, int id,
            int parentId, long deviceNumber, byte[] root) {
        this.deviceBytes = device;
        this.device = text(device);
        this.directory = text(directory);
        this.directoryBytes = directory;
        this.type = text(type);
        this.options = options;
        this.id = id;
        this.parentId = parentId;
        this.deviceNumber = deviceNumber;
        this.root = root;
    }

    /**
     * The mounted device or source, for example {@code /dev/sda1} or {@code tmpfs}.
     *
     * @return the source field
     */
    public String device() {
        return device;
    }

    /**
     * The source's exact bytes, for a name that is not valid in the file-name encoding.
     *
     * @return a new array of the source field's bytes, escapes decoded
     */
    public byte[] deviceBytes() {
        return deviceBytes.clone();
    }

    /**
     * The directory the file system is mounted on.
     *
     * @return the mount point, decoded in the file-name encoding
     */
    public String directory() {
        return directory;
    }

    /**
     * The directory's exact bytes, for a name that is not valid in the file-name encoding.
     *
     * @return a new array of the mount point's bytes, escapes decoded
     */
    public byte[] directoryBytes() {
        return directoryBytes.clone();
    }

    /**
     * The file system type, for example {@code ext4}.
     *
     * @return the type field
     */
    public String type() {
        return type;
    }

    /**
     * The mount options, comma-separated as {@code /proc/self/mounts} lists them: those of the
     * mount and those of its file system.
     *
     * @return for example {@code rw,relatime}
     */
    public String options() {
        return options;
    }

    /**
     * The mount's id, unique among the mounts of the system at the time.
     *
     * @return the id, or -1 when the table read gives none ({@code /proc/self/mountinfo} could
     *     not be opened)
     */
    public int id() {
        return id;
    }

    /**
     * The id of the mount this one is mounted in (its own for the top of the tree).
     *
     * @return the parent's id, or -1 as {@link #id()}
     */
    public int parentId() {
        return parentId;
    }

    /**
     * The device number of the file system, as {@code st_dev} of a file on it gives it.
     *
     * @return the major and minor number as the C library's {@code makedev} makes them, or -1
     *     as {@link #id()}
     */
    public long deviceNumber() {
        return deviceNumber;
    }

    /**
     * The directory of the file system that is mounted: {@code /} for the whole of it, a
     * directory below for a bind mount of part of it.
     *
     * @return a new array of its bytes, escapes decoded, or null as {@link #id()}
     */
    public byte[] rootBytes() {
        return root == null ? null : root.clone();
    }

    @Override
    public String toString() {
        return device + " on " + directory + " type " + type + " (" + options + ")";
    }

    /** The entries of the table's text, in its order: mountinfo's lines (a line with fewer
     * fields is left out), or getmntent's entries, four NUL-ended fields each. One pass. */
    static List<MountEntry> parse(byte[] table, boolean mountInfo) {
        List<MountEntry> entries = new ArrayList<>();
        if (!mountInfo) {
            byte[][] fields = new byte[4][];
            int field = 0;
            int start = 0;
            for (int i = 0; i < table.length; i++) {
                if (table[i] == 0) {
                    fields[field++] = Arrays.copyOfRange(table, start, i);
                    start = i + 1;
                    if (field == 4) {
                        entries.add(new MountEntry(fields[0], fields[1], fields[2],
                                text(fields[3]), -1, -1, -1, null));
                        field = 0;
                    }
                }
            }
            return Collections.unmodifiableList(entries);
        }
        Fields fields = new Fields(table);
        while (fields.nextLine()) {
            MountEntry entry = infoLine(fields);
            if (entry != null) {
                entries.add(entry);
            }
        }
        return Collections.unmodifiableList(entries);
    }

    /** ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS */
    private static MountEntry infoLine(Fields fields) {
        byte[][] head = new byte[6][];
        for (int i = 0; i < head.length; i++) {
            if ((head[i] = fields.next()) == null) {
                return null;
            }
        }
        byte[] field;
        do {
            field = fields.next();
        } while (field != null && !(field.length == 1 && field[0] == '-'));
        byte[] type = fields.next();
        byte[] source = fields.next();
        byte[] superOptions = fields.next();
        String number = text(head[2]);
        int colon = number.indexOf(':');
        if (superOptions == null || colon < 0) {
            return null;
        }
        try {
            return new MountEntry(source, head[4], type,
                    options(text(head[5]), text(superOptions)), Integer.parseInt(text(head[0])),
                    Integer.parseInt(text(head[1])),
                    makedev(Long.parseLong(number.substring(0, colon)),
                            Long.parseLong(number.substring(colon + 1))), head[3]);
        } catch (NumberFormatException e) {
            return null;
        }
    }

    /** The options as /proc/self/mounts joins them: the mount's ro or rw, its file system's
     * flags, the mount's other options, then the file system's own. */
    private static String options(String mount, String fileSystem) {
        List<String> own = new ArrayList<>(Arrays.asList(mount.split(",", -1)));
        List<String> fs = new ArrayList<>(Arrays.asList(fileSystem.split(",", -1)));
        fs.remove(0);
        List<String> joined = new ArrayList<>();
        joined.add(own.remove(0));
        while (!fs.isEmpty() && SUPER_FLAGS.contains(fs.get(0))) {
            joined.add(fs.remove(0));
        }
        joined.addAll(own);
        joined.addAll(fs);
        return String.join(",", joined);
    }

    /** glibc's makedev: the low 8 bits of the minor, 12 of the major, the rest above. */
    static long makedev(long major, long minor) {
        return (major & 0xfffL) << 8 | (major & ~0xfffL) << 32 | minor & 0xffL
                | (minor & ~0xffL) << 12;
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
