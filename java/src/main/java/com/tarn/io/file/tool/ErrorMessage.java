package com.tarn.io.file.tool;

import java.io.IOException;
import java.nio.file.DirectoryIteratorException;
import java.nio.file.FileSystemException;

/**
 * The text of an error line for a failed call of the library: the reason its exception gives,
 * which is the C library's text and the errno's name ("No such file or directory (ENOENT)").
 */
final class ErrorMessage {
    private ErrorMessage() {}

    /** The reason of the failure: the exception's own, or its message where it has none. */
    static String of(Exception e) {
        Throwable cause = e instanceof DirectoryIteratorException ? e.getCause() : e;
        if (cause instanceof FileSystemException
                && ((FileSystemException) cause).getReason() != null) {
            return ((FileSystemException) cause).getReason();
        }
        return String.valueOf(cause.getMessage());
    }

    /** {@code words: reason}, as "cannot read directory: Permission denied (EACCES)". */
    static String of(String words, IOException e) {
        return words + ": " + of(e);
    }
}
