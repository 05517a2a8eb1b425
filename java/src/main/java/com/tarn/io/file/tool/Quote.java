package com.tarn.io.file.tool;

/** Names quoted for messages the way GNU's commands quote them in the C locale. */
final class Quote {
    private Quote() {}

    /** {@code 'name'}, an apostrophe inside written as {@code '\''}. */
    static String of(String name) {
        return "'" + name.replace("'", "'\\''") + "'";
    }
}
