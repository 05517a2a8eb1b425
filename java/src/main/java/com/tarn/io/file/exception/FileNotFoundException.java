package com.tarn.io.file.exception;

/** The path names nothing on disk, or is too long (kind 2, {@code ORVANE_FILE_NOT_FOUND}). */
public class FileNotFoundException extends OrvaneIOException {
    private static final long serialVersionUID = 1L;

    /**
     * Creates the exception with the library's composed message.
     *
     * @param message the message, {@code "[ERRNO: nnn] MSG: <what failed> : <default text>"}
     */
    public FileNotFoundException(String message) {
        super(message);
    }
}
