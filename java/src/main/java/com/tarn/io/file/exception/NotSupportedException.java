package com.tarn.io.file.exception;

/** The file system does not support the operation (kind 6, {@code ORVANE_NOT_SUPPORTED}). */
public class NotSupportedException extends OrvaneIOException {
    private static final long serialVersionUID = 1L;

    /**
     * Creates the exception with the library's composed message.
     *
     * @param message the message, {@code "[ERRNO: nnn] MSG: <what failed> : <default text>"}
     */
    public NotSupportedException(String message) {
        super(message);
    }
}
