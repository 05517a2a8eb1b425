package com.tarn.io.file.exception;

/** The group name or id could not be mapped to a group (kind 5, {@code ORVANE_INVALID_GROUP}). */
public class InvalidGroupException extends OrvaneIOException {
    private static final long serialVersionUID = 1L;

    /**
     * Creates the exception with the library's composed message.
     *
     * @param message the message, {@code "[ERRNO: nnn] MSG: <what failed> : <default text>"}
     */
    public InvalidGroupException(String message) {
        super(message);
    }
}
