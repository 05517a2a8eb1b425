package com.tarn.io.file.tool;

import com.tarn.io.file.FileSystemFacts;
import java.nio.charset.StandardCharsets;
import java.nio.file.attribute.FileTime;
import java.time.ZoneId;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;

/**
 * The formats of {@code stat -c} and {@code --printf}, as GNU's stat reads them: text with
 * directives {@code %X}, each with printf's flags, width and precision, and for
 * {@code --printf} backslash escapes. Formats and results hold bytes as the characters of
 * ISO 8859-1, so names go out as their bytes, and widths and precisions count bytes.
 */
final class StatFormat {
    private static final DateTimeFormatter TIME =
            DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss.SSSSSSSSS Z");
    private static final String PRINTF_FLAGS = "'-+ #0I";

    /** What one kind of directives gives: a file's status, or a file system's. */
    interface Directives {
        /**
         * Appends the directive's text.
         *
         * @param prefix the directive from {@code %} up to its letter
         * @param modifier {@code H} or {@code L} before d and r, else 0
         * @return false when it failed (its line told)
         */
        boolean put(StringBuilder out, String prefix, char modifier, char code);

        /** Whether {@code H} and {@code L} modify a {@code d} or {@code r} after them. */
        boolean takesModifiers();
    }

    /** A format that holds a directive GNU's stat refuses, with its text. */
    static final class InvalidDirective extends IllegalArgumentException {
        private static final long serialVersionUID = 1L;

        /** What the format gave before it, which GNU's stat has written by then. */
        final byte[] before;

        InvalidDirective(String directive, StringBuilder before) {
            super(directive);
            this.before = before.toString().getBytes(StandardCharsets.ISO_8859_1);
        }
    }

    private StatFormat() {}

    /**
     * The format filled in, as bytes; {@code ok[0]} is cleared where a directive failed.
     *
     * @throws InvalidDirective for {@code %} with flags and no letter
     */
    static byte[] format(String format, boolean escapes, Directives directives,
            Reporter reporter, boolean[] ok) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < format.length(); i++) {
            char c = format.charAt(i);
            if (c == '\\' && escapes) {
                i = escape(format, i, out, reporter);
            } else if (c != '%') {
                out.append(c);
            } else {
                i = directive(format, i, out, directives, ok);
            }
        }
        return out.toString().getBytes(StandardCharsets.ISO_8859_1);
    }

    /** One directive at i; the index of its last character. */
    private static int directive(String format, int i, StringBuilder out, Directives directives,
            boolean[] ok) {
        int end = i + 1;
        while (end < format.length() && PRINTF_FLAGS.indexOf(format.charAt(end)) >= 0) {
            end++;
        }
        while (end < format.length() && Character.isDigit(format.charAt(end))) {
            end++;
        }
        if (end < format.length() && format.charAt(end) == '.') {
            end++;
            while (end < format.length() && Character.isDigit(format.charAt(end))) {
                end++;
            }
        }
        String prefix = format.substring(i, end);
        char code = end < format.length() ? format.charAt(end) : '\0';
        if (code == '\0' || code == '%') {
            if (prefix.length() > 1) {
                throw new InvalidDirective(prefix + (code == '%' ? "%" : ""), out);
            }
            out.append('%');
            return code == '\0' ? end - 1 : end;
        }
        char modifier = 0;
        if ((code == 'H' || code == 'L') && directives.takesModifiers() && end + 1 < format.length()
                && (format.charAt(end + 1) == 'd' || format.charAt(end + 1) == 'r')) {
            modifier = code;
            code = format.charAt(++end);
        }
        if (!directives.put(out, prefix, modifier, code)) {
            ok[0] = false;
        }
        return end;
    }

    /**
     * How GNU's stat splits a directive of seconds: the printf directive of the whole
     * seconds, the precision (digits of the fraction), the width, and whether the fraction
     * pads on the right.
     */
    private static final class SecondsSpec {
        String whole;
        int width;
        int precision;

        SecondsSpec(String prefix) {
            whole = prefix;
            int dot = prefix.indexOf('.');
            if (dot < 0) {
                return;
            }
            whole = prefix.substring(0, dot);
            String digits = prefix.substring(dot + 1);
            precision = digits.isEmpty() ? 9 : (int) Math.min(Integer.MAX_VALUE,
                    Long.parseLong(digits.length() > 10 ? "9999999999" : digits));
            int p = dot;
            while (p > 1 && Character.isDigit(prefix.charAt(p - 1))) {
                p--;
            }
            if (precision == 0 || p == dot) {
                return;
            }
            width = Integer.parseInt(prefix.substring(p, Math.min(dot, p + 9)));
            if (width <= 1) {
                return;
            }
            if (prefix.charAt(p) == '0') {
                p++;
            }
            whole = prefix.substring(0, p);
            int wd = width - 1;
            if (wd > 1 && wd - precision > 1) {
                // The whole seconds get the width less the point and the fraction; a - flag
                // pads the fraction instead.
                StringBuilder kept = new StringBuilder();
                boolean left = false;
                for (char c : prefix.substring(0, p).toCharArray()) {
                    if (c == '-') {
                        left = true;
                    } else {
                        kept.append(c);
                    }
                }
                whole = kept + (left ? "" : Integer.toString(wd - precision));
            }
        }
    }

    /** Seconds since the epoch with a precision's digits of the fraction, as GNU's stat. */
    static String epochSeconds(String prefix, FileTime time) {
        java.time.Instant instant = time.toInstant();
        long seconds = instant.getEpochSecond();
        int nanos = instant.getNano();
        SecondsSpec spec = new SecondsSpec(prefix);
        int precision = spec.precision;
        int divisor = 1;
        for (int k = precision; k < 9; k++) {
            divisor *= 10;
        }
        int frac = nanos / divisor;
        boolean minusZero = false;
        if (seconds < 0 && nanos != 0) {
            int modulus = 1000000000 / divisor;
            frac = modulus - frac - (nanos % divisor != 0 ? 1 : 0);
            seconds += frac != 0 ? 1 : 0;
            minusZero = seconds == 0;
        }
        String whole = minusZero ? CFormat.minusZero(spec.whole)
                : CFormat.signed(spec.whole, seconds);
        if (precision == 0) {
            return whole;
        }
        int prec = Math.min(precision, 9);
        int intLen = whole.length();
        int trailingWidth = intLen < spec.width && 1 < spec.width - intLen
                ? spec.width - intLen - 1 - prec : 0;
        StringBuilder out = new StringBuilder(whole).append('.');
        String f = Integer.toString(frac);
        for (int k = f.length(); k < prec; k++) {
            out.append('0');
        }
        out.append(f);
        for (int k = prec; k < precision; k++) {
            out.append('0');
        }
        for (int k = precision - prec; k < trailingWidth; k++) {
            out.append(' ');
        }
        return out.toString();
    }

    static String human(FileTime time) {
        return ZonedDateTime.ofInstant(time.toInstant(), ZoneId.systemDefault()).format(TIME);
    }

    /** One backslash escape of {@code --printf}; returns the index of its last character. */
    private static int escape(String format, int i, StringBuilder out, Reporter reporter) {
        if (i + 1 >= format.length()) {
            warn(out, reporter, "stat: warning: backslash at end of format");
            out.append('\\');
            return i;
        }
        char c = format.charAt(++i);
        if (c >= '0' && c <= '7') {
            int value = 0;
            int n = 0;
            while (n < 3 && i < format.length() && format.charAt(i) >= '0'
                    && format.charAt(i) <= '7') {
                value = value * 8 + (format.charAt(i++) - '0');
                n++;
            }
            out.append((char) (value & 0xff));
            return i - 1;
        }
        if (c == 'x' && i + 1 < format.length() && Character.digit(format.charAt(i + 1), 16) >= 0) {
            int value = Character.digit(format.charAt(++i), 16);
            if (i + 1 < format.length() && Character.digit(format.charAt(i + 1), 16) >= 0) {
                value = value * 16 + Character.digit(format.charAt(++i), 16);
            }
            out.append((char) value);
            return i;
        }
        int found = "abefnrtv\"\\".indexOf(c);
        if (found < 0) {
            warn(out, reporter, "stat: warning: unrecognized escape '\\" + c + "'");
            out.append(c);
        } else {
            out.append("\u0007\b\u001b\f\n\r\t\u000b\"\\".charAt(found));
        }
        return i;
    }

    /**
     * A warning, after what the format gave so far is written (and taken from out): GNU's
     * stat writes its output as it goes, and flushes it before a line on standard error.
     */
    static void warn(StringBuilder out, Reporter reporter, String line) {
        flush(out, reporter);
        reporter.warnLine(line);
    }

    /** Writes what out holds, as bytes, and empties it. */
    static void flush(StringBuilder out, Reporter reporter) {
        reporter.print(Operand.ofStored(out.toString().getBytes(StandardCharsets.ISO_8859_1)),
                "");
        out.setLength(0);
    }

    /** The directives of {@code stat -f}: a file system's facts. */
    static Directives fileSystem(byte[] name, FileSystemFacts fs) {
        return new Directives() {
            @Override
            public boolean put(StringBuilder out, String prefix, char modifier, char code) {
                out.append(fileSystemText(prefix, code, name, fs));
                return true;
            }

            @Override
            public boolean takesModifiers() {
                return false;
            }
        };
    }

    private static String fileSystemText(String prefix, char code, byte[] name,
            FileSystemFacts fs) {
        switch (code) {
            case 'n':
                return CFormat.string(prefix, new String(name, StandardCharsets.ISO_8859_1));
            case 'i':
                return CFormat.unsigned(prefix, fs.id(), 16);
            case 'l':
                return CFormat.unsigned(prefix, fs.maxNameLength(), 10);
            case 't':
                return CFormat.unsigned(prefix, fs.type(), 16);
            case 'T':
                return CFormat.string(prefix, FileSystemType.name(fs.type()));
            case 'b':
                return CFormat.signed(prefix, fs.blocks());
            case 'f':
                return CFormat.signed(prefix, fs.freeBlocks());
            case 'a':
                return CFormat.signed(prefix, fs.availableBlocks());
            case 's':
                return CFormat.unsigned(prefix, fs.blockSize(), 10);
            case 'S':
                return CFormat.unsigned(prefix, fs.fundamentalBlockSize() != 0
                        ? fs.fundamentalBlockSize() : fs.blockSize(), 10);
            case 'c':
                return CFormat.unsigned(prefix, fs.files(), 10);
            case 'd':
                return CFormat.signed(prefix, fs.freeFiles());
            default:
                return "?";
        }
    }
}
