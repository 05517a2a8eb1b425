package com.tarn.io.file.tool;

import com.tarn.io.file.exception.OrvaneIOException;

/** The text of an error line: what failed, then the error number's symbolic name. */
final class ErrorMessage {
    private ErrorMessage() {}

    /**
     * The exception's reason followed by its errno's name, such as
     * {@code "File does not exist on system or the file name was too long. (ENOENT)"}; the
     * reason alone where no system call failed (errno 0).
     */
    static String of(OrvaneIOException e) {
        String reason = e.reason();
        if (reason == null || reason.isEmpty()) {
            reason = String.valueOf(e.getMessage());
        }
        int errno = e.errno();
        if (errno <= 0) {
            return reason;
        }
        String name = ErrnoNames.of(errno);
        return reason + " (" + (name != null ? name : "errno " + errno) + ")";
    }
}
