package com.tarn.io.file.exception;

import java.io.IOException;

/**
 * A failure reported by the Orvane native library.
 *
 * <p>The library composes every message as
 * {@code "[ERRNO: nnn] MSG: <what failed> : <the kind's default text>"}, where {@code nnn} is the
 * {@code errno} of the failed system call, zero-filled to three digits, or 000 where no system
 * call failed. Subclasses name the kind of failure; this class itself stands for a general I/O
 * error.
 */
public class OrvaneIOException extends IOException {
    private static final long serialVersionUID = 1L;

    private static final String ERRNO_PREFIX = "[ERRNO: ";
    private static final String MESSAGE_MARK = "] MSG: ";
    private static final String SEPARATOR = " : ";

    /**
     * Creates the exception with the library's composed message.
     *
     * @param message the message, {@code "[ERRNO: nnn] MSG: <what failed> : <default text>"}
     */
    public OrvaneIOException(String message) {
        super(message);
    }

    /**
     * The error number of the message's {@code "[ERRNO: nnn]"} prefix: the {@code errno} of the
     * failed system call, 0 where none failed, or -1 when the message carries no such prefix.
     *
     * @return the error number, 0 or -1
     */
    public int errno() {
        return errnoOf(getMessage());
    }

    /**
     * The part of the message that tells what failed: the text between {@code "MSG: "} and the
     * separator {@code " : "} before the default text, or the whole message when it is not in
     * the library's layout.
     *
     * @return what failed, as the library put it
     */
    public String reason() {
        return reasonOf(getMessage());
    }

    /**
     * The error number of a message in the library's layout, as {@link #errno()} reads it.
     *
     * @param message a message, possibly null
     * @return the error number, or -1 for null and for a message without the prefix
     */
    public static int errnoOf(String message) {
        if (message == null || !message.startsWith(ERRNO_PREFIX)) {
            return -1;
        }
        int end = message.indexOf(']', ERRNO_PREFIX.length());
        if (end < 0) {
            return -1;
        }
        try {
            return Integer.parseInt(message.substring(ERRNO_PREFIX.length(), end));
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /**
     * The part of a message in the library's layout that tells what failed, as
     * {@link #reason()} reads it.
     *
     * @param message a message, possibly null
     * @return what failed; the empty text for null, the whole message when it is not in the
     *     library's layout
     */
    public static String reasonOf(String message) {
        if (message == null) {
            return "";
        }
        int start = message.indexOf(MESSAGE_MARK);
        if (!message.startsWith(ERRNO_PREFIX) || start < 0) {
            return message;
        }
        start += MESSAGE_MARK.length();
        int end = message.indexOf(SEPARATOR, start);
        return end < 0 ? message.substring(start) : message.substring(start, end);
    }
}
