package com.tarn.io.file.tool;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * df's table: named fields, each with its caption and least width, text left-aligned and
 * figures right-aligned, one space apart, the last column unpadded. Cells are bytes, as the
 * names in them are: a mount point not valid in the locale is written as it is, and its width
 * counted as the C library counts it (a byte that starts no character as one column).
 */
final class DfTable {
    /** What a field shows: a figure of blocks, of inodes, or text. */
    enum Kind {
        BLOCKS,
        INODES,
        TEXT
    }

    /** One column: its name in --output's list, caption, least width and kind. */
    enum Field {
        SOURCE("source", "Filesystem", 14, Kind.TEXT),
        FSTYPE("fstype", "Type", 4, Kind.TEXT),
        SIZE("size", "blocks", 5, Kind.BLOCKS),
        USED("used", "Used", 5, Kind.BLOCKS),
        AVAIL("avail", "Available", 5, Kind.BLOCKS),
        PCENT("pcent", "Use%", 4, Kind.BLOCKS),
        ITOTAL("itotal", "Inodes", 5, Kind.INODES),
        IUSED("iused", "IUsed", 5, Kind.INODES),
        IAVAIL("iavail", "IFree", 5, Kind.INODES),
        IPCENT("ipcent", "IUse%", 4, Kind.INODES),
        TARGET("target", "Mounted on", 0, Kind.TEXT),
        FILE("file", "File", 0, Kind.TEXT);

        final String key;
        final String caption;
        final int width;
        final Kind kind;

        Field(String key, String caption, int width, Kind kind) {
            this.key = key;
            this.caption = caption;
            this.width = width;
            this.kind = kind;
        }

        /** The field --output names so, or null. */
        static Field of(String key) {
            for (Field field : values()) {
                if (field.key.equals(key)) {
                    return field;
                }
            }
            return null;
        }
    }

    private final List<Field> fields;
    private final boolean utf8;
    private final List<byte[][]> rows = new ArrayList<>();

    /** @param utf8 whether widths are counted in UTF-8 (else a column a byte) */
    DfTable(List<Field> fields, List<String> captions, boolean utf8) {
        this.fields = fields;
        this.utf8 = utf8;
        byte[][] header = new byte[captions.size()][];
        for (int i = 0; i < header.length; i++) {
            header[i] = captions.get(i).getBytes(StandardCharsets.UTF_8);
        }
        rows.add(header);
    }

    void add(byte[][] row) {
        byte[][] shown = new byte[row.length][];
        for (int i = 0; i < row.length; i++) {
            shown[i] = shown(row[i]);
        }
        rows.add(shown);
    }

    /** The table's lines, each ended by a newline, as bytes. */
    byte[] bytes() {
        int[] widths = new int[fields.size()];
        for (int i = 0; i < widths.length; i++) {
            widths[i] = fields.get(i).width;
            for (byte[][] row : rows) {
                widths[i] = Math.max(widths[i], width(row[i]));
            }
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[][] row : rows) {
            for (int i = 0; i < widths.length; i++) {
                if (i > 0) {
                    out.write(' ');
                }
                // As GNU's alignment, which gives up on a cell the locale cannot read: such a
                // cell is written without padding.
                int pad = utf8 && !valid(row[i]) ? 0 : widths[i] - width(row[i]);
                boolean left = fields.get(i).kind == Kind.TEXT;
                if (!left) {
                    spaces(out, pad);
                }
                out.write(row[i], 0, row[i].length);
                if (left && i < widths.length - 1) {
                    spaces(out, pad);
                }
            }
            out.write('\n');
        }
        return out.toByteArray();
    }

    private static void spaces(ByteArrayOutputStream out, int count) {
        for (int i = 0; i < count; i++) {
            out.write(' ');
        }
    }

    /** The cell as df writes it to a file or pipe: each control character as ?. */
    static byte[] shown(byte[] cell) {
        byte[] shown = cell.clone();
        for (int i = 0; i < shown.length; i++) {
            if (shown[i] >= 0 && shown[i] < 0x20 || shown[i] == 0x7f) {
                shown[i] = '?';
            }
        }
        return shown;
    }

    /** The columns the cell takes: in UTF-8 by each character's width, a bad byte as one. */
    int width(byte[] cell) {
        if (!utf8) {
            return cell.length;
        }
        int width = 0;
        int i = 0;
        while (i < cell.length) {
            int lead = cell[i] & 0xff;
            int length = sequenceLength(lead);
            int point = length == 1 ? lead : decode(cell, i, length);
            if (point < 0 && length > 0 && i + length > cell.length && continues(cell, i)) {
                // A character cut off at the end counts as one column, the rest of it too.
                return width + 1;
            }
            if (point < 0) {
                width++;
                i++;
                continue;
            }
            width += columns(point);
            i += length;
        }
        return width;
    }

    /** The bytes of the UTF-8 sequence that the byte starts, or 0 for a byte that starts none. */
    private static int sequenceLength(int lead) {
        return lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2
                : lead >= 0xe0 && lead < 0xf0 ? 3 : lead >= 0xf0 && lead < 0xf5 ? 4 : 0;
    }

    /** Whether the cell is valid UTF-8 throughout. */
    private static boolean valid(byte[] cell) {
        int i = 0;
        while (i < cell.length) {
            int lead = cell[i] & 0xff;
            int length = sequenceLength(lead);
            if (length == 0 || length > 1 && decode(cell, i, length) < 0) {
                return false;
            }
            i += length;
        }
        return true;
    }

    /** Whether every byte after the one at i is a continuation byte. */
    private static boolean continues(byte[] cell, int i) {
        for (int k = i + 1; k < cell.length; k++) {
            if ((cell[k] & 0xc0) != 0x80) {
                return false;
            }
        }
        return true;
    }

    /** The code point of the sequence at i, or -1 where it is not valid UTF-8. */
    private static int decode(byte[] cell, int i, int length) {
        if (length == 0 || i + length > cell.length) {
            return -1;
        }
        int point = cell[i] & (0x7f >> length);
        for (int k = 1; k < length; k++) {
            int b = cell[i + k] & 0xff;
            if ((b & 0xc0) != 0x80) {
                return -1;
            }
            point = point << 6 | b & 0x3f;
        }
        int least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        return point < least || point > 0x10ffff || point >= 0xd800 && point < 0xe000 ? -1
                : point;
    }

    /** A character's columns: none for a combining mark, two for a wide one. */
    private static int columns(int point) {
        int type = Character.getType(point);
        if (type == Character.NON_SPACING_MARK || type == Character.ENCLOSING_MARK
                || type == Character.FORMAT || point == 0x200b) {
            return 0;
        }
        boolean wide = point >= 0x1100 && point <= 0x115f || point >= 0x2e80 && point <= 0xa4cf
                && point != 0x303f || point >= 0xac00 && point <= 0xd7a3
                || point >= 0xf900 && point <= 0xfaff || point >= 0xfe30 && point <= 0xfe4f
                || point >= 0xff00 && point <= 0xff60 || point >= 0xffe0 && point <= 0xffe6
                || point >= 0x1f300 && point <= 0x1f64f || point >= 0x1f900 && point <= 0x1f9ff
                || point >= 0x20000 && point <= 0x3fffd;
        return wide ? 2 : 1;
    }
}
