package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import com.tarn.io.file.SystemErrors;
import java.nio.charset.StandardCharsets;

/**
 * The error lines of chmod, chown and chgrp as GNU's commands write them:
 * {@code chmod: cannot access 'x': No such file or directory}, the command's name first, a
 * file name quoted by its bytes as GNU's shell-escape quoting quotes it in the locale the tool
 * was started in ({@link ShellQuote}), a user or group as GNU's locale quoting quotes it
 * ({@code 'x'}, in a UTF-8 locale {@code ‘x’}), and the C library's text of the errno alone.
 */
final class GnuLines {
    private final String command;
    private final Reporter reporter;
    private final boolean silent;

    GnuLines(String command, Reporter reporter, boolean silent) {
        this.command = command;
        this.reporter = reporter;
        this.silent = silent;
    }

    String command() {
        return command;
    }

    Reporter reporter() {
        return reporter;
    }

    /** A file name's bytes quoted for a line. */
    static byte[] name(byte[] bytes) {
        return ShellQuote.of(bytes, CodeSet.ofUser());
    }

    /** A text (a user, a group, a spec) quoted as GNU's quote() quotes it in the locale. */
    static String quote(String text) {
        return StandardCharsets.UTF_8.equals(CodeSet.ofUser()) ? "\u2018" + text + "\u2019"
                : "'" + text + "'";
    }

    /** The C library's text of a failure: strerror of its errno, else its own reason. */
    static String text(Exception e) {
        if (e instanceof PosixException) {
            String text = SystemErrors.description(((PosixException) e).errno());
            if (text != null) {
                return text;
            }
        }
        return ErrorMessage.of(e);
    }

    /** {@code COMMAND: WORDS 'NAME': TEXT}, unless -f; the run fails either way. */
    void fail(String words, byte[] file, Exception e) {
        fail(words, file, ": " + text(e));
    }

    /** {@code COMMAND: WORDS 'NAME'END}, unless -f; the run fails either way. */
    void fail(String words, byte[] file, String end) {
        if (silent) {
            reporter.failQuietly();
        } else {
            reporter.failLine(command + ": " + words, name(file), end);
        }
    }

    /** {@code COMMAND: MESSAGE}, whatever -f says; the run fails. */
    void failAlways(Object... parts) {
        Object[] line = new Object[parts.length + 1];
        line[0] = command + ": ";
        System.arraycopy(parts, 0, line, 1, parts.length);
        reporter.failLine(line);
    }

    /** A line of -c or -v on standard output. */
    void told(Object... parts) {
        reporter.println(parts);
    }
}
