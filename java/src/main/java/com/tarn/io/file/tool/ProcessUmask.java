package com.tarn.io.file.tool;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * The process's file mode creation mask, read from the kernel's {@code Umask:} line of
 * {@code /proc/self/status}: Java has no umask call, and setting it to read it back would
 * change it for every thread meanwhile.
 */
final class ProcessUmask {
    private static final String STATUS = "/proc/self/status";
    private static final String FIELD = "Umask:";

    private ProcessUmask() {}

    /** The umask (0777 at most), or 0 where the kernel does not tell it. */
    static int get() {
        try {
            for (String line : Files.readAllLines(Paths.get(STATUS), StandardCharsets.US_ASCII)) {
                if (line.startsWith(FIELD)) {
                    return Integer.parseInt(line.substring(FIELD.length()).trim(), 8) & 0777;
                }
            }
        } catch (IOException | NumberFormatException e) {
            // Kernels before 4.7 have no such line: no mask, as before.
        }
        return 0;
    }
}
