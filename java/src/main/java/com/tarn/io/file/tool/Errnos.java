package com.tarn.io.file.tool;

import com.tarn.io.file.SystemErrors;

/**
 * The error numbers of the machine the tool runs on, told by their constants' names: the
 * library reads each name's number and the C library's text from the machine it was built
 * for (MIPS has ELOOP at 90, x86_64 at 40), so the tool writes down no number.
 */
final class Errnos {
    private Errnos() {}

    /**
     * The reason of an error line for an error the tool finds itself, as a failed call's
     * exception gives its own: the C library's text and the name, such as {@code "Is a
     * directory (EISDIR)"}.
     */
    static String reason(String name) {
        int errno = SystemErrors.number(name);
        String text = errno > 0 ? SystemErrors.description(errno) : null;
        return (text != null ? text : "Unknown error") + " (" + name + ")";
    }
}
