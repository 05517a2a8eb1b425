package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import com.tarn.io.file.SystemErrors;
import java.util.Arrays;

/**
 * The pieces of the error lines that ln, stat, readlink and unlink write as GNU's do
 * ({@code ln: failed to create hard link 'b' => 'a': No such file or directory}): a name quoted
 * by its bytes as GNU's shell-escape quoting quotes it in the locale the tool was started in,
 * always ({@link #quoted}) or only where a shell would need it ({@link #bare}), and the C
 * library's text of an errno alone.
 */
final class GnuText {
    private static final String SAFE = "%+,-./:=@_^";

    private GnuText() {}

    /** The name always quoted, as GNU's quoteaf. */
    static byte[] quoted(byte[] name) {
        return ShellQuote.of(name, CodeSet.ofUser());
    }

    /** The name quoted only where needed, a colon too, as GNU's quotef. */
    static byte[] bare(byte[] name) {
        byte[] quoted = quoted(name);
        if (name.length == 0 || quoted.length != name.length + 2 || quoted[0] != '\''
                || !Arrays.equals(Arrays.copyOfRange(quoted, 1, quoted.length - 1), name)) {
            return quoted;
        }
        for (int i = 0; i < name.length; i++) {
            int c = name[i] & 0xff;
            boolean safe = c >= 0x80 || c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z'
                    || c >= '0' && c <= '9' || c != ':' && SAFE.indexOf(c) >= 0
                    || i > 0 && (c == '~' || c == '#');
            if (!safe) {
                return quoted;
            }
        }
        return name;
    }

    /** A text quoted as GNU's quote() quotes it in the locale: {@code 'x'}, in UTF-8 ‘x’. */
    static String locale(String text) {
        return java.nio.charset.StandardCharsets.UTF_8.equals(CodeSet.ofUser())
                ? "\u2018" + text + "\u2019" : "'" + text + "'";
    }

    /** The C library's text of the failure's errno, else its own reason. */
    static String of(Exception e) {
        if (e instanceof PosixException) {
            String text = SystemErrors.description(((PosixException) e).errno());
            if (text != null) {
                return text;
            }
        }
        return ErrorMessage.of(e);
    }

    /** The C library's text of the errno named so ({@code "EEXIST"}). */
    static String of(String errnoName) {
        String text = SystemErrors.description(SystemErrors.number(errnoName));
        return text != null ? text : "Unknown error";
    }

    /** The errno's name of the failure, or "" where it has none. */
    static String errnoName(Exception e) {
        return e instanceof PosixException ? ((PosixException) e).errnoName() : "";
    }
}
