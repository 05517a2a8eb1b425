package com.tarn.io.file;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;

/**
 * Loads {@code libOrvane.so.1} once per class loader, trying in order: the file named by the
 * system property {@code orvane.library.path}; {@code System.loadLibrary("Orvane")} on
 * {@code java.library.path}; the copy bundled in the jar, extracted into a private temporary
 * directory that is removed when the virtual machine exits.
 */
public final class NativeLoader {
    /** System property naming the library file to load first. */
    public static final String LIBRARY_PATH_PROPERTY = "orvane.library.path";

    /** The bundled copy of this machine's architecture: aarch64, else x86_64. */
    static final String BUNDLED_RESOURCE = "/com/tarn/io/file/native/linux-"
            + ("aarch64".equals(System.getProperty("os.arch")) ? "aarch64" : "x86_64")
            + "/libOrvane.so";

    private static String loadedFrom;

    private NativeLoader() {}

    /**
     * Loads the library unless it is loaded already.
     *
     * @throws UnsatisfiedLinkError naming every place tried and why each failed
     */
    public static synchronized void load() {
        if (loadedFrom != null) {
            return;
        }
        List<String> failures = new ArrayList<>();

        String configured = System.getProperty(LIBRARY_PATH_PROPERTY);
        if (configured != null && !configured.isEmpty()) {
            try {
                System.load(new File(configured).getAbsolutePath());
                loadedFrom = "property " + LIBRARY_PATH_PROPERTY + ": " + configured;
                return;
            } catch (UnsatisfiedLinkError | SecurityException e) {
                failures.add(LIBRARY_PATH_PROPERTY + "=" + configured + ": " + e.getMessage());
            }
        } else {
            failures.add(LIBRARY_PATH_PROPERTY + ": not set");
        }

        try {
            System.loadLibrary("Orvane");
            loadedFrom = "java.library.path: " + System.getProperty("java.library.path");
            return;
        } catch (UnsatisfiedLinkError | SecurityException e) {
            failures.add("System.loadLibrary(\"Orvane\"): " + e.getMessage());
        }

        try {
            Path extracted = extractBundled();
            System.load(extracted.toString());
            loadedFrom = "bundled copy: " + extracted;
            return;
        } catch (IOException | UnsatisfiedLinkError | SecurityException e) {
            failures.add("bundled " + BUNDLED_RESOURCE + ": " + e.getMessage());
        }

        StringBuilder message = new StringBuilder("could not load the Orvane native library;");
        for (String failure : failures) {
            message.append(System.lineSeparator()).append("  tried ").append(failure);
        }
        throw new UnsatisfiedLinkError(message.toString());
    }

    /** Where the library was loaded from, or null before it is loaded. */
    public static synchronized String loadedFrom() {
        return loadedFrom;
    }

    private static Path extractBundled() throws IOException {
        try (InputStream in = NativeLoader.class.getResourceAsStream(BUNDLED_RESOURCE)) {
            if (in == null) {
                throw new IOException("not in the jar");
            }
            // Owner-only, so no other user can swap the file before it is loaded.
            Path dir = Files.createTempDirectory("orvane",
                    PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
            dir.toFile().deleteOnExit();
            Path library = dir.resolve("libOrvane.so.1");
            library.toFile().deleteOnExit();
            Files.copy(in, library, StandardCopyOption.REPLACE_EXISTING);
            return library;
        }
    }
}
