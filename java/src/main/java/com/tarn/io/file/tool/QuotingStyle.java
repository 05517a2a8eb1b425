package com.tarn.io.file.tool;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;

/**
 * The quoting of stat's {@code %N}, chosen as GNU's stat chooses it by the QUOTING_STYLE
 * variable: {@code shell-escape-always} by default ({@link ShellQuote}); {@code literal};
 * {@code shell-escape} and {@code shell} (quoted only where needed); {@code locale},
 * {@code clocale}, {@code c} and {@code escape} (backslash escapes).
 */
final class QuotingStyle {
    private static final String[] STYLES = {"literal", "shell", "shell-always",
        "shell-escape", "shell-escape-always", "c", "c-maybe", "escape", "locale", "clocale"};

    private QuotingStyle() {}

    /** The variable's value when it names no style, else null. */
    static String invalid() {
        String style = System.getenv("QUOTING_STYLE");
        return style == null || style() != null ? null : style;
    }

    /** The style named by the variable (or by a prefix of one name), or null. */
    private static String style() {
        String style = System.getenv("QUOTING_STYLE");
        if (style == null) {
            return null;
        }
        String found = null;
        for (String name : STYLES) {
            if (name.equals(style)) {
                return name;
            }
            if (name.startsWith(style)) {
                if (found != null) {
                    return null;
                }
                found = name;
            }
        }
        return found;
    }

    /** The name's bytes quoted in the style. */
    static byte[] quote(byte[] name) {
        String style = style();
        if (style == null || style.equals("shell-escape-always") || style.equals("shell-always")) {
            return GnuText.quoted(name);
        }
        switch (style) {
            case "literal":
                return name;
            case "shell":
            case "shell-escape":
                return GnuText.bare(name);
            case "escape":
                return escaped(name, "", "", false);
            case "c":
            case "c-maybe":
                return escaped(name, "\"", "\"", true);
            default:
                boolean utf8 = StandardCharsets.UTF_8.equals(CodeSet.ofUser());
                return utf8 ? escaped(name, "\u2018", "\u2019", false)
                        : escaped(name, "'", "'", false);
        }
    }

    /** Backslash escapes of C, between the quotes: \\, the quote, controls, invalid bytes. */
    private static byte[] escaped(byte[] name, String open, String close, boolean doubleQuote) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] left = open.getBytes(CodeSet.ofUser());
        out.write(left, 0, left.length);
        boolean utf8 = StandardCharsets.UTF_8.equals(CodeSet.ofUser());
        for (byte b : name) {
            int c = b & 0xff;
            int found = "\u0007\b\f\n\r\t\u000b\\".indexOf(c);
            if (found >= 0) {
                out.write('\\');
                out.write("abfnrtv\\".charAt(found));
            } else if (open.equals("'") && c == '\'' || doubleQuote && c == '"') {
                out.write('\\');
                out.write(c);
            } else if (c < 0x20 || c == 0x7f || c >= 0x80 && !utf8) {
                out.write('\\');
                out.write('0' + (c >> 6));
                out.write('0' + (c >> 3 & 7));
                out.write('0' + (c & 7));
            } else {
                out.write(c);
            }
        }
        byte[] right = close.getBytes(CodeSet.ofUser());
        out.write(right, 0, right.length);
        return out.toByteArray();
    }
}
