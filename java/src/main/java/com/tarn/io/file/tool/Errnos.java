package com.tarn.io.file.tool;

import com.tarn.io.file.SystemErrors;

/**
 * The error numbers of the machine the tool runs on: the symbolic name of each, as its C
 * headers define it, and the C library's description of it, as strerror() gives it. Both come
 * from the library, whose table is built from the E constants of the machine it was compiled
 * for: the numbers differ between machines (MIPS has ELOOP at 90), so none is fixed here.
 */
final class Errnos {
    private Errnos() {}

    /** The errno whose description is {@code text}, or 0 for none. */
    static int byDescription(String text) {
        for (int errno = 1; errno <= last(); errno++) {
            if (text.equals(description(errno))) {
                return errno;
            }
        }
        return 0;
    }

    /** The errno named {@code name}, such as {@code ENOENT}, or 0 for none. */
    static int byName(String name) {
        for (int errno = 1; errno <= last(); errno++) {
            if (name.equals(name(errno))) {
                return errno;
            }
        }
        return 0;
    }

    /** The name of {@code errno}, such as {@code ENOENT}, or null when the C library has none. */
    static String name(int errno) {
        return SystemErrors.name(errno);
    }

    /**
     * The system's description of {@code errno}, such as {@code No such file or directory}, or
     * null when the C library names no constant for it.
     */
    static String description(int errno) {
        return SystemErrors.description(errno);
    }

    /** The largest errno with a name. */
    static int last() {
        return SystemErrors.last();
    }
}
