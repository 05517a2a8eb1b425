package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * df's table in GNU's layout ({@code -P}, {@code -T}, {@code --output}, {@code --total}):
 * named fields, each with its caption and least width, text fields left-aligned and numbers
 * right-aligned, one space apart, the last column unpadded.
 */
final class DfTable {
    /** One column: its name in --output's list, least width, and whether it is text. */
    enum Field {
        SOURCE("source", 14, true),
        FSTYPE("fstype", 4, true),
        ITOTAL("itotal", 5, false),
        IUSED("iused", 5, false),
        IAVAIL("iavail", 5, false),
        IPCENT("ipcent", 5, false),
        SIZE("size", 5, false),
        USED("used", 5, false),
        AVAIL("avail", 5, false),
        PCENT("pcent", 4, false),
        FILE("file", 0, true),
        TARGET("target", 0, true);

        final String key;
        final int width;
        final boolean text;

        Field(String key, int width, boolean text) {
            this.key = key;
            this.width = width;
            this.text = text;
        }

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
    private final List<String[]> rows = new ArrayList<>();

    DfTable(List<Field> fields, List<String> captions) {
        this.fields = fields;
        rows.add(captions.toArray(new String[0]));
    }

    List<Field> fields() {
        return fields;
    }

    void add(String[] row) {
        rows.add(row);
    }

    boolean hasRows() {
        return rows.size() > 1;
    }

    List<String> lines() {
        int[] widths = new int[fields.size()];
        for (int i = 0; i < widths.length; i++) {
            widths[i] = fields.get(i).width;
            for (String[] row : rows) {
                widths[i] = Math.max(widths[i], row[i].length());
            }
        }
        List<String> lines = new ArrayList<>();
        for (String[] row : rows) {
            StringBuilder line = new StringBuilder();
            for (int i = 0; i < widths.length; i++) {
                if (i > 0) {
                    line.append(' ');
                }
                boolean last = i == widths.length - 1;
                int pad = widths[i] - row[i].length();
                if (fields.get(i).text) {
                    line.append(row[i]);
                    if (!last) {
                        line.append(spaces(pad));
                    }
                } else {
                    line.append(spaces(pad)).append(row[i]);
                }
            }
            lines.add(line.toString());
        }
        return lines;
    }

    private static String spaces(int count) {
        char[] pad = new char[Math.max(count, 0)];
        Arrays.fill(pad, ' ');
        return new String(pad);
    }

    /** The name as df shows it: a control character (a newline in a mount point) as ?. */
    static String shown(String name) {
        StringBuilder text = new StringBuilder(name.length());
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            text.append(c < 0x20 || c == 0x7f ? '?' : c);
        }
        return text.toString();
    }
}
