package com.tarn.io.file.tool;

import java.io.IOException;
import java.io.PrintStream;

/**
 * Where a command's results and error lines go. Every line is flushed at once, so that the
 * library's log lines, which it writes to standard output itself, stay in their place. Names
 * (operands, link texts) are written as their bytes, not as their strings encoded again.
 */
final class Reporter {
    static final String TOOL = "orvane";

    private final PrintStream out;
    private final PrintStream err;
    private boolean failed;

    Reporter(PrintStream out, PrintStream err) {
        this.out = out;
        this.err = err;
    }

    /** Writes one line of results on standard output. */
    void println(String line) {
        out.println(line);
        out.flush();
    }

    /**
     * Writes one line of results made of parts: an {@link Operand} or a byte array as its
     * bytes, anything else as its string.
     */
    void println(Object... parts) {
        write(out, parts);
    }

    /** Reports a path that failed with the library's exception, by its reason. */
    void fail(Operand path, IOException e) {
        fail(path, ErrorMessage.of(e));
    }

    /** Reports a path that failed: {@code orvane: PATH: MESSAGE} on standard error. */
    void fail(Operand path, String message) {
        write(err, TOOL + ": ", path, ": " + message);
        failed = true;
    }

    /** Reports a path that failed with the library's exception, by its reason. */
    void fail(String path, IOException e) {
        fail(path, ErrorMessage.of(e));
    }

    /** Reports a path that failed: {@code orvane: PATH: MESSAGE} on standard error. */
    void fail(String path, String message) {
        err.println(TOOL + ": " + shown(path) + ": " + message);
        err.flush();
        failed = true;
    }

    /** Writes a name as its bytes, then {@code end}, with no line break of its own. */
    void print(Operand name, String end) {
        byte[] bytes = name.bytes();
        out.write(bytes, 0, bytes.length);
        out.print(end);
        out.flush();
    }

    /** Writes text on standard output as it is, with no line break of its own. */
    void print(String text) {
        out.print(text);
        out.flush();
    }

    /** A line on standard error of the command's own wording that does not fail the run. */
    void warnLine(Object... parts) {
        write(err, parts);
    }

    /** Writes bytes on standard output as they are. */
    void write(byte[] bytes) {
        out.write(bytes, 0, bytes.length);
        out.flush();
    }

    /** A line on standard error that does not fail the run: {@code orvane: WHAT: MESSAGE}. */
    void warn(String what, String message) {
        err.println(TOOL + ": " + what + ": " + message);
        err.flush();
    }

    /**
     * Reports a failure in a line of the command's own wording (GNU's, for the commands that
     * word them so), made of parts as {@link #println(Object...)} takes them (and byte arrays
     * as their bytes), with no prefix of the tool's: the run fails.
     */
    void failLine(Object... parts) {
        write(err, parts);
        failed = true;
    }

    /**
     * Reports a failure in a line made of parts, as {@link #println(Object...)} makes one:
     * {@code orvane: PARTS} on standard error (the words of another tool's error line).
     */
    void failPrefixed(Object... parts) {
        warnPrefixed(parts);
        failed = true;
    }

    /** A line of parts on standard error, {@code orvane: PARTS}, that does not fail the run. */
    void warnPrefixed(Object... parts) {
        Object[] line = new Object[parts.length + 1];
        line[0] = TOOL + ": ";
        System.arraycopy(parts, 0, line, 1, parts.length);
        write(err, line);
    }

    /** Marks the run failed without a line, for a command told to be silent. */
    void failQuietly() {
        failed = true;
    }

    /**
     * A path as the user gave it: without the hold on a removed working directory that
     * {@link Operand#path} puts before a relative one.
     */
    static String shown(String path) {
        String gone = System.getProperty(Operand.GONE_DIRECTORY_PROPERTY);
        return gone != null && path.startsWith(gone + "/")
                ? path.substring(gone.length() + 1) : path;
    }

    /** A question on standard error, parts as {@link #println(Object...)} takes them, with no
     *  line break: the answer is read after it. */
    void prompt(Object... parts) {
        for (Object part : parts) {
            if (part instanceof byte[]) {
                err.write((byte[]) part, 0, ((byte[]) part).length);
            } else {
                err.print(part);
            }
        }
        err.flush();
    }

    /** The exit status so far: 1 once any path failed, else 0. */
    int status() {
        return failed ? 1 : 0;
    }

    private static void write(PrintStream stream, Object... parts) {
        for (Object part : parts) {
            if (part instanceof Operand) {
                byte[] bytes = ((Operand) part).bytes();
                stream.write(bytes, 0, bytes.length);
            } else if (part instanceof byte[]) {
                stream.write((byte[]) part, 0, ((byte[]) part).length);
            } else {
                stream.print(part);
            }
        }
        stream.println();
        stream.flush();
    }
}
