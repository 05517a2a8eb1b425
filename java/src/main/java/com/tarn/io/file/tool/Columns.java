package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Rows of text in aligned columns, two spaces apart, like {@code df}: the leading columns
 * right-aligned for numbers, the last one left-aligned and unpadded, so that it may hold paths
 * of any length or with spaces.
 */
final class Columns {
    private final List<String[]> rows = new ArrayList<>();

    Columns(String... header) {
        rows.add(header.clone());
    }

    void add(String... row) {
        rows.add(row.clone());
    }

    /** Whether any row was added below the header. */
    boolean hasRows() {
        return rows.size() > 1;
    }

    /** The header and the rows added, one line each. */
    List<String> lines() {
        int count = rows.get(0).length;
        int[] widths = new int[count];
        for (String[] row : rows) {
            for (int i = 0; i < count - 1; i++) {
                widths[i] = Math.max(widths[i], row[i].length());
            }
        }
        List<String> lines = new ArrayList<>();
        for (String[] row : rows) {
            StringBuilder line = new StringBuilder();
            for (int i = 0; i < count - 1; i++) {
                char[] pad = new char[widths[i] - row[i].length()];
                Arrays.fill(pad, ' ');
                line.append(pad).append(row[i]).append("  ");
            }
            lines.add(line.append(row[count - 1]).toString());
        }
        return lines;
    }
}
