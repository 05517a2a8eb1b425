package com.tarn.io.file.tool;

import com.tarn.io.file.exception.OrvaneIOException;
import java.io.PrintStream;

/**
 * Where a command's results and error lines go. Every line is flushed at once, so that the
 * library's log lines, which it writes to standard output itself, stay in their place.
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

    /** Writes text on standard output as it is, with no line break of its own. */
    void print(String text) {
        out.print(text);
        out.flush();
    }

    /** Reports a path that failed with the library's exception. */
    void fail(String path, OrvaneIOException e) {
        fail(path, ErrorMessage.of(e));
    }

    /** Reports a path that failed: {@code orvane: PATH: MESSAGE} on standard error. */
    void fail(String path, String message) {
        err.println(TOOL + ": " + path + ": " + message);
        err.flush();
        failed = true;
    }

    /** A line on standard error that does not fail the run: {@code orvane: WHAT: MESSAGE}. */
    void warn(String what, String message) {
        err.println(TOOL + ": " + what + ": " + message);
        err.flush();
    }

    /** Marks the run failed without a line, for a command told to be silent. */
    void failQuietly() {
        failed = true;
    }

    /** The exit status so far: 1 once any path failed, else 0. */
    int status() {
        return failed ? 1 : 0;
    }
}
