package com.tarn.io.file.exception;

/** The caller lacks the right to the operation (kind 1, {@code ORVANE_ACCESS_DENIED}). */
public class AccessDeniedException extends OrvaneIOException {
    private static final long serialVersionUID = 1L;

    /**
     * Creates the exception with the library's composed message.
     *
     * @param message the message, {@code "[ERRNO: nnn] MSG: <what failed> : <default text>"}
     */
    public AccessDeniedException(String message) {
        super(message);
    }
}
