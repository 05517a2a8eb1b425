package com.tarn.io.file.tool;

import com.tarn.io.file.exception.OrvaneIOException;

/**
 * The text of an error line: what failed, then the error number's symbolic name and the
 * system's description of it.
 */
final class ErrorMessage {
    private ErrorMessage() {}

    /**
     * The exception's reason followed by its errno's name and description, such as
     * {@code "File does not exist on system or the file name was too long. (ENOENT: No such
     * file or directory)"}; the reason alone where no system call failed (errno 0).
     */
    static String of(OrvaneIOException e) {
        String reason = e.reason();
        if (reason == null || reason.isEmpty()) {
            reason = String.valueOf(e.getMessage());
        }
        return of(reason, e.errno());
    }

    /** {@code reason} followed by the errno's name and description, or alone for errno 0. */
    static String of(String reason, int errno) {
        if (errno <= 0) {
            return reason;
        }
        String name = Errnos.name(errno);
        String description = Errnos.description(errno);
        return reason + " (" + (name != null ? name : "errno " + errno)
                + (description != null ? ": " + description : "") + ")";
    }
}
