package com.tarn.io.file;

import java.util.HashMap;
import java.util.Map;

/**
 * The error numbers of the machine the JVM runs on, as its C library defines them: each
 * number's constant name ({@code ENOENT}) and text, and a name's number. Machines number
 * errors differently (ENAMETOOLONG is 36 on x86_64 and aarch64, 78 on MIPS), so code that
 * tells one error from another by its number asks here rather than fixing the number:
 *
 * <pre>{@code
 * catch (OrvaneIOException e) {
 *     if (e.errno() == SystemErrors.number("ENAMETOOLONG")) { ... }
 * }
 * }</pre>
 *
 * The table is the library's own, built from the C headers' E constants when it was compiled
 * for the machine; using this class loads the library.
 */
public final class SystemErrors {
    /** Error numbers are below 4096 on every Linux machine (MIPS's EDQUOT is 1133). */
    private static final int LIMIT = 4096;

    private static Map<String, Integer> numbers;
    private static int last;

    private SystemErrors() {}

    /**
     * The constant name of an error number, by its usual name where two names share it
     * ({@code EAGAIN}, not {@code EWOULDBLOCK}).
     *
     * @param errno the error number
     * @return the name, such as {@code "ENOENT"}, or null where the C library names none
     */
    public static String name(int errno) {
        return errno <= 0 || errno >= LIMIT ? null : PosixNative.errnoName(errno);
    }

    /**
     * The C library's text of an error number, as {@code strerror} gives it.
     *
     * @param errno the error number
     * @return the text, such as {@code "No such file or directory"}, or null where the C
     *     library names no constant for the number
     */
    public static String description(int errno) {
        return name(errno) == null ? null : PosixNative.errnoText(errno);
    }

    /**
     * The number of an error constant on this machine.
     *
     * @param name the constant's usual name, such as {@code "ENAMETOOLONG"}
     * @return the number, or -1 where the C library defines no such name
     */
    public static synchronized int number(String name) {
        Integer n = table().get(name);
        return n == null ? -1 : n;
    }

    /**
     * The largest error number that has a name on this machine.
     *
     * @return the number
     */
    public static synchronized int last() {
        table();
        return last;
    }

    private static Map<String, Integer> table() {
        if (numbers == null) {
            Map<String, Integer> map = new HashMap<>();
            for (int n = 1; n < LIMIT; n++) {
                String name = PosixNative.errnoName(n);
                if (name != null) {
                    map.putIfAbsent(name, n);
                    last = n;
                }
            }
            numbers = map;
        }
        return numbers;
    }
}
