package com.tarn.io.file.tool;

import java.io.ByteArrayOutputStream;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;

/**
 * Names quoted as GNU's stat quotes them for {@code %N} (its "shell-escape-always" style),
 * on the name's bytes: a name in single quotes, where a byte or character that the locale's
 * character set cannot print leaves the quotes for a {@code $'...'} with its escape
 * ({@code 'caf'$'\351'}); a name with an apostrophe and nothing the shell's double quotes
 * would change goes in double quotes ({@code "it's"}).
 */
final class ShellQuote {
    private ShellQuote() {}

    /** The name's bytes quoted, in a locale of the character set names. */
    static byte[] of(byte[] name, Charset names) {
        boolean utf8 = StandardCharsets.UTF_8.equals(names);
        boolean apostrophe = false;
        boolean doubleQuotable = true;
        for (int i = 0; i < name.length;) {
            int length = utf8 ? printableUtf8(name, i) : printableAscii(name[i]);
            int c = name[i] & 0xff;
            apostrophe |= c == '\'';
            doubleQuotable &= length > 1 || length == 1 && quotesAlike(c, i);
            i += Math.max(length, 1);
        }
        if (apostrophe && doubleQuotable) {
            byte[] quoted = new byte[name.length + 2];
            quoted[0] = '"';
            System.arraycopy(name, 0, quoted, 1, name.length);
            quoted[quoted.length - 1] = '"';
            return quoted;
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream(name.length + 2);
        // With an apostrophe, GNU's quoting goes over the name twice and starts the second
        // time in the state the first one ended in: a name that ends within a $'...' then
        // starts with an empty pair of quotes. The same is done here, for the same bytes.
        boolean pending = apostrophe && quote(name, utf8, false, new ByteArrayOutputStream());
        quote(name, utf8, pending, out);
        return out.toByteArray();
    }

    /**
     * One pass of the quoting into out; pending: whether a $'...' is open.
     *
     * @return whether one is open at the end
     */
    private static boolean quote(byte[] name, boolean utf8, boolean pending,
            ByteArrayOutputStream out) {
        out.write('\'');
        for (int i = 0; i < name.length;) {
            int length = utf8 ? printableUtf8(name, i) : printableAscii(name[i]);
            int c = name[i] & 0xff;
            if (length == 0) {
                if (!pending) {
                    write(out, "'$'");
                    pending = true;
                }
                escape(out, c);
                i++;
                continue;
            }
            if (c == '\'') {
                // Its quote ends a $'...' as well.
                write(out, "'\\''");
                pending = false;
            } else {
                if (pending) {
                    write(out, "''");
                    pending = false;
                }
                out.write(name, i, length);
            }
            i += length;
        }
        out.write('\'');
        return pending;
    }

    /** 1 for printable ASCII, else 0. */
    private static int printableAscii(byte b) {
        return b >= 0x20 && b < 0x7f ? 1 : 0;
    }

    /** The length of the printable character at i in UTF-8, or 0 where none starts. */
    private static int printableUtf8(byte[] bytes, int i) {
        int b = bytes[i] & 0xff;
        if (b < 0x80) {
            return printableAscii(bytes[i]);
        }
        int length = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3
                : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
        if (length == 0 || i + length > bytes.length) {
            return 0;
        }
        int cp = b & (0x7f >> length);
        for (int k = 1; k < length; k++) {
            int next = bytes[i + k] & 0xff;
            if ((next & 0xc0) != 0x80) {
                return 0;
            }
            cp = cp << 6 | next & 0x3f;
        }
        boolean shortest = length == 2 || length == 3 && cp >= 0x800 || length == 4
                && cp >= 0x10000 && cp <= 0x10ffff;
        if (!shortest || cp >= 0xd800 && cp <= 0xdfff || !Character.isDefined(cp)
                || Character.isISOControl(cp)) {
            return 0;
        }
        int type = Character.getType(cp);
        return type == Character.LINE_SEPARATOR || type == Character.PARAGRAPH_SEPARATOR
                || type == Character.FORMAT && cp != 0xad ? 0 : length;
    }

    /**
     * Whether the printable ASCII character at i means the same in C's and the shell's
     * double quotes, as GNU's quoting tells (for choosing {@code "it's"}).
     */
    private static boolean quotesAlike(int c, int i) {
        switch (c) {
            case '{':
            case '}':
                return false;
            case '#':
            case '~':
                return i == 0;
            case '!':
            case '"':
            case '$':
            case '&':
            case '(':
            case ')':
            case '*':
            case ';':
            case '<':
            case '=':
            case '>':
            case '[':
            case '\\':
            case '^':
            case '`':
            case '|':
            case '?':
                return false;
            default:
                return true;
        }
    }

    private static void escape(ByteArrayOutputStream out, int c) {
        int found = "\u0007\b\f\n\r\t\u000b".indexOf(c);
        if (found >= 0) {
            out.write('\\');
            out.write("abfnrtv".charAt(found));
            return;
        }
        out.write('\\');
        out.write('0' + (c >> 6));
        out.write('0' + (c >> 3 & 7));
        out.write('0' + (c & 7));
    }

    private static void write(ByteArrayOutputStream out, String ascii) {
        for (int i = 0; i < ascii.length(); i++) {
            out.write(ascii.charAt(i));
        }
    }
}
