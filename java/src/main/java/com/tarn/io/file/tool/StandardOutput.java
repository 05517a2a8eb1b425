package com.tarn.io.file.tool;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.io.UnsupportedEncodingException;
import java.nio.charset.Charset;

/**
 * The tool's standard output: a print stream that keeps the first failed write or flush, so
 * that the tool can end as coreutils programs do when their output is lost (a full disk, a
 * closed descriptor): exit status 1 and one line {@code orvane: write error: REASON} on
 * standard error. A plain {@link PrintStream} only remembers that something failed, not why.
 */
final class StandardOutput extends PrintStream {
    /** The reason of a write to a pipe whose reader has gone (EPIPE). */
    static final String BROKEN_PIPE = "Broken pipe";
    /** The status a shell reports for a process ended by SIGPIPE. */
    static final int SIGPIPE_STATUS = 128 + 13;

    private final Recorder recorder;

    private StandardOutput(Recorder recorder, Charset codeSet) throws UnsupportedEncodingException {
        super(recorder, false, codeSet.name());
        this.recorder = recorder;
    }

    /** The stream on file descriptor 1, writing text in the given code set. */
    static PrintStream open(Charset codeSet) {
        Recorder recorder = new Recorder(new FileOutputStream(FileDescriptor.out));
        try {
            return new StandardOutput(recorder, codeSet);
        } catch (UnsupportedEncodingException e) {
            // The name is that of a charset this VM has.
            throw new IllegalStateException(e);
        }
    }

    /**
     * Flushes {@code out} and tells why output was lost, or null when everything was written.
     * For a stream other than this class's, tells only that something failed.
     */
    static String failure(PrintStream out) {
        out.flush();
        if (!out.checkError()) {
            return null;
        }
        IOException e = out instanceof StandardOutput ? ((StandardOutput) out).recorder.failure
                : null;
        String reason = e != null ? e.getMessage() : null;
        return reason != null && !reason.isEmpty() ? reason : "Input/output error";
    }

    /** Passes bytes on and keeps the first failure; after it, nothing more is written. */
    private static final class Recorder extends OutputStream {
        private final OutputStream target;
        private IOException failure;

        Recorder(OutputStream target) {
            this.target = target;
        }

        @Override
        public void write(int b) throws IOException {
            write(new byte[] {(byte) b}, 0, 1);
        }

        @Override
        public void write(byte[] bytes, int offset, int length) throws IOException {
            check();
            try {
                target.write(bytes, offset, length);
            } catch (IOException e) {
                failure = e;
                throw e;
            }
        }

        @Override
        public void flush() throws IOException {
            check();
            try {
                target.flush();
            } catch (IOException e) {
                failure = e;
                throw e;
            }
        }

        // Output after a loss would not make sense without what was lost.
        private void check() throws IOException {
            if (failure != null) {
                throw failure;
            }
        }
    }
}
