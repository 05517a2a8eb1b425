package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.time.ZoneId;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;

/**
 * The formats of {@code stat -c} and {@code --printf}: text with directives {@code %X},
 * each with printf's flags, width and precision, and for {@code --printf} backslash escapes.
 */
final class StatFormat {
    private static final DateTimeFormatter TIME =
            DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss.SSSSSSSSS Z");

    private StatFormat() {}

    /**
     * The format filled in for one file, as bytes. The format holds bytes as the characters
     * of ISO 8859-1, and the result is made the same way, so that names go out as their
     * bytes, and widths and precisions count bytes, as printf counts them for stat.
     *
     * @throws IllegalArgumentException for a directive that does not exist, with its text
     */
    static byte[] format(String format, boolean escapes, FileFacts facts, Reporter reporter) {
        return text(format, escapes, facts, reporter).getBytes(StandardCharsets.ISO_8859_1);
    }

    /** Bytes as the characters of ISO 8859-1. */
    private static String bytes(byte[] bytes) {
        return new String(bytes, StandardCharsets.ISO_8859_1);
    }

    /** A text in the locale's character set, as bytes (see {@link #bytes}). */
    private static String encoded(String text) {
        return bytes(text.getBytes(CodeSet.ofVm()));
    }

    private static String text(String format, boolean escapes, FileFacts facts, Reporter reporter) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < format.length(); i++) {
            char c = format.charAt(i);
            if (c == '\\' && escapes) {
                i = escape(format, i, out, reporter);
            } else if (c != '%') {
                out.append(c);
            } else {
                int start = i++;
                while (i < format.length() && "-#0 +'I".indexOf(format.charAt(i)) >= 0) {
                    i++;
                }
                while (i < format.length() && Character.isDigit(format.charAt(i))) {
                    i++;
                }
                // Flags and width; I (the locale's digits) changes nothing in the C locale.
                String flagsAndWidth = format.substring(start, i).replace("I", "");
                int precision = -1;
                if (i < format.length() && format.charAt(i) == '.') {
                    int p = ++i;
                    while (i < format.length() && Character.isDigit(format.charAt(i))) {
                        i++;
                    }
                    // %.X alone: every digit of the nanoseconds.
                    precision = p == i ? 9 : Integer.parseInt(format.substring(p, i));
                }
                String spec = format.substring(start, i);
                if (i >= format.length() || format.charAt(i) == '%') {
                    if (spec.length() > 1) {
                        throw new IllegalArgumentException(spec
                                + (i < format.length() ? "%" : ""));
                    }
                    out.append('%');
                    if (i >= format.length()) {
                        break;
                    }
                    continue;
                }
                directive(out, flagsAndWidth, precision, format.charAt(i), facts);
            }
        }
        return out.toString();
    }

    private static void directive(StringBuilder out, String spec, int precision, char code,
            FileFacts f) {
        String flags = spec.substring(1);
        String text = textOf(code, f);
        if (text != null) {
            // A precision cuts a text, as printf's %.Ns.
            text(out, flags, precision >= 0 ? cut(text, precision) : text);
            return;
        }
        String figure = numberOf(code, f);
        if (figure != null) {
            number(out, flags, figure, code == 'a');
            return;
        }
        switch (code) {
            case 'X':
                seconds(out, flags, precision, f.accessed);
                return;
            case 'Y':
                seconds(out, flags, precision, f.modified);
                return;
            case 'Z':
                seconds(out, flags, precision, f.changed);
                return;
            default:
                // As stat does with a directive it does not know: shown as given, with a '?'.
                out.append('?');
        }
    }

    /** The text of a directive that gives one (%A %F %n %N %U %G %x %y %z %m), else null. */
    private static String textOf(char code, FileFacts f) {
        switch (code) {
            case 'A':
                return f.typeLetter() + ModeFormat.symbolic(f.mode);
            case 'F':
                return f.typeName();
            case 'n':
                return bytes(f.name);
            case 'N':
                return quotedName(f);
            case 'U':
                return f.owner.equals(Integer.toUnsignedString(f.uid))
                        ? "UNKNOWN" : encoded(f.owner);
            case 'G':
                return f.group.equals(Integer.toUnsignedString(f.gid))
                        ? "UNKNOWN" : encoded(f.group);
            case 'x':
                return human(f.accessed);
            case 'y':
                return human(f.modified);
            case 'z':
                return human(f.changed);
            case 'm':
                return f.byBytes ? bytes(mountPointBytes(f)) : encoded(mountPoint(f));
            default:
                return null;
        }
    }

    /** The digits of a directive that gives a number (%a in octal, %s %u %g %h %i %d). */
    private static String numberOf(char code, FileFacts f) {
        switch (code) {
            case 'a':
                return Integer.toOctalString(f.mode & ModeFormat.ALL);
            case 's':
                return Long.toString(f.size);
            case 'u':
                return Integer.toUnsignedString(f.uid);
            case 'g':
                return Integer.toUnsignedString(f.gid);
            case 'h':
                return Integer.toUnsignedString(f.nlink);
            case 'i':
                return Long.toUnsignedString(f.ino);
            case 'd':
                return Long.toUnsignedString(f.dev);
            default:
                return null;
        }
    }

    private static String cut(String text, int precision) {
        return text.length() > precision ? text.substring(0, precision) : text;
    }

    /** A text with the flags and width of its directive (- pads on the right). */
    private static void text(StringBuilder out, String flags, String value) {
        out.append(pad(value, flags.replaceAll("[^-0-9]", "").replaceFirst("^0+", "")));
    }

    /** A number: 0 pads with zeros, # gives octal a leading 0. */
    private static void number(StringBuilder out, String flags, String digits, boolean octal) {
        if (octal && flags.contains("#") && !digits.equals("0")) {
            digits = "0" + digits;
        }
        String width = flags.replaceAll("[^0-9]", "");
        boolean left = flags.contains("-");
        if (!left && width.startsWith("0") && width.length() > 1) {
            int w = Integer.parseInt(width);
            StringBuilder padded = new StringBuilder(digits);
            while (padded.length() < w) {
                padded.insert(0, '0');
            }
            out.append(padded);
            return;
        }
        out.append(pad(digits, (left ? "-" : "") + width.replaceFirst("^0+", "")));
    }

    private static String pad(String value, String width) {
        boolean left = width.startsWith("-");
        String digits = width.replace("-", "");
        if (digits.isEmpty()) {
            return value;
        }
        int w = Integer.parseInt(digits);
        StringBuilder padded = new StringBuilder(value);
        while (padded.length() < w) {
            if (left) {
                padded.append(' ');
            } else {
                padded.insert(0, ' ');
            }
        }
        return padded.toString();
    }

    /** Seconds since the epoch; with a precision, that many digits of the fraction. */
    private static void seconds(StringBuilder out, String flags, int precision, FileTime time) {
        java.time.Instant instant = time.toInstant();
        String text = Long.toString(instant.getEpochSecond());
        if (precision > 0) {
            String nanos = String.format("%09d", instant.getNano());
            while (nanos.length() < precision) {
                nanos += "0";
            }
            text += "." + nanos.substring(0, precision);
        }
        number(out, flags, text, false);
    }

    private static String human(FileTime time) {
        return ZonedDateTime.ofInstant(time.toInstant(), ZoneId.systemDefault()).format(TIME);
    }

    /** The name quoted as stat quotes it, and for a link {@code -> } and its text quoted. */
    private static String quotedName(FileFacts f) {
        Charset names = CodeSet.ofUser();
        String quoted = bytes(ShellQuote.of(f.name, names));
        if (!f.isLink()) {
            return quoted;
        }
        try {
            return quoted + " -> " + bytes(ShellQuote.of(
                    PosixFiles.readSymbolicLink(f.pathBytes), names));
        } catch (IOException | RuntimeException e) {
            return quoted;
        }
    }

    /**
     * {@link #mountPoint} by the exact bytes: the canonical directory (the file's own, or the
     * one that holds it), then up while the device stays.
     */
    private static byte[] mountPointBytes(FileFacts f) {
        try {
            byte[] dir = f.isDirectory() ? f.pathBytes : Canonical.parentOf(f.pathBytes);
            dir = Canonical.of(dir, Canonical.Mode.EXISTING);
            long dev = f.isDirectory() ? f.dev : PosixFiles.facts(dir).device();
            while (dir.length > 1) {
                byte[] up = Canonical.parentOf(dir);
                if (PosixFiles.facts(up).device() != dev) {
                    break;
                }
                dir = up;
            }
            return dir;
        } catch (IOException | Canonical.Failure | RuntimeException e) {
            return new byte[] {'?'};
        }
    }

    /** The directory the file's file system is mounted on: up while the device stays. */
    private static String mountPoint(FileFacts f) {
        try {
            Path dir = FileFacts.nioPath(f.path).toAbsolutePath().normalize();
            if (!f.isDirectory()) {
                dir = dir.getParent() != null ? dir.getParent() : dir;
            }
            dir = dir.toRealPath();
            long dev = f.isDirectory() ? f.dev : (Long) Files.getAttribute(dir, "unix:dev");
            while (dir.getParent() != null
                    && (Long) Files.getAttribute(dir.getParent(), "unix:dev") == dev) {
                dir = dir.getParent();
            }
            return dir.toString();
        } catch (IOException | UnsupportedOperationException e) {
            return "?";
        }
    }

    /** One backslash escape of {@code --printf}; returns the index of its last character. */
    private static int escape(String format, int i, StringBuilder out, Reporter reporter) {
        if (i + 1 >= format.length()) {
            reporter.warn("stat", "warning: backslash at end of format");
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
            reporter.warn("stat", "warning: unrecognized escape '\\" + c + "'");
            out.append(c);
        } else {
            out.append("\u0007\b\u001b\f\n\r\t\u000b\"\\".charAt(found));
        }
        return i;
    }
}
