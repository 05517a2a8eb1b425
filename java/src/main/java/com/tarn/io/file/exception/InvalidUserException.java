package com.tarn.io.file.exception;

/** The user name or id could not be mapped to a user (kind 4, {@code ORVANE_INVALID_USER}). */
public class InvalidUserException extends OrvaneIOException {
    private static final long serialVersionUID = 1L;

    /**
     * Creates the exception with the library's composed message.
     *
     * @param message the message, {@code "[ERRNO: nnn] MSG: <what failed> : <default text>"}
     */
    public InvalidUserException(String message) {
        super(message);
    }
}
