package com.tarn.io.file;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Loads {@code libOrvane.so.1} once per class loader.
 *
 * <p>When the system property {@value #LIBRARY_PATH_PROPERTY} names a file, that file is loaded
 * and nothing else is tried: if it fails, the error is that file's. Otherwise the loader tries
 * {@code System.loadLibrary("Orvane")} on {@code java.library.path}, then the copy bundled in
 * the jar for this platform ({@code linux-x86_64} or {@code linux-aarch64}; glibc and musl
 * share one build). The bundled copy is extracted into a new owner-only directory under
 * {@value #EXTRACT_DIR_PROPERTY}, or {@code java.io.tmpdir} when that is unset, and the copy
 * and its directory are deleted as soon as it is loaded, so that no file is left behind
 * however the virtual machine ends. {@value #LIBC_PROPERTY} forces the C library the loader
 * reports instead of the one it detects.
 *
 * <p>A class loader that finds the library already loaded by another one loads a fresh copy of
 * the same file, since the virtual machine binds a library to one class loader only.
 *
 * <p>On JDK 24 and later, loading a library is a restricted operation: run with
 * {@code --enable-native-access=ALL-UNNAMED} (or the module's name on the module path), or the
 * virtual machine warns.
 */
public final class NativeLoader {
    /** System property naming the library file to load instead of any other. */
    public static final String LIBRARY_PATH_PROPERTY = "orvane.library.path";

    /** System property naming the directory the bundled copy is extracted into. */
    public static final String EXTRACT_DIR_PROPERTY = "orvane.extract.dir";

    /** System property that forces the C library: {@code glibc} or {@code musl}. */
    public static final String LIBC_PROPERTY = "orvane.libc";

    /** The virtual machine's message when another class loader holds a library. */
    private static final String OTHER_CLASS_LOADER = "already loaded in another classloader";

    private static final String COPY_NAME = "libOrvane.so.1";

    private static String loadedFrom;

    private NativeLoader() {}

    /**
     * Loads the library unless this class loader has loaded it already.
     *
     * @throws UnsatisfiedLinkError when the library named by {@value #LIBRARY_PATH_PROPERTY}
     *     cannot be loaded, or when no place has a library that loads; the message names the
     *     places tried and why each failed, and for the bundled copy the platform, the C library,
     *     the resource looked for and the properties that choose otherwise
     */
    public static synchronized void load() {
        if (loadedFrom != null) {
            return;
        }
        String configured = System.getProperty(LIBRARY_PATH_PROPERTY);
        if (configured != null && !configured.isEmpty()) {
            loadConfigured(configured);
            return;
        }
        List<String> failures = new ArrayList<>();
        failures.add(LIBRARY_PATH_PROPERTY + ": not set");
        if (loadFromLibraryPath(failures) || loadBundled(failures)) {
            return;
        }
        StringBuilder message = new StringBuilder("could not load the Orvane native library;");
        for (String failure : failures) {
            message.append(System.lineSeparator()).append("  tried ").append(failure);
        }
        throw new UnsatisfiedLinkError(message.toString());
    }

    /**
     * Where the library was loaded from.
     *
     * @return the way and the file the library came by, or null before it is loaded
     */
    public static synchronized String loadedFrom() {
        return loadedFrom;
    }

    private static void loadConfigured(String configured) {
        Path file = Paths.get(configured).toAbsolutePath();
        try {
            loadFile(file);
        } catch (UnsatisfiedLinkError | SecurityException | IOException e) {
            throw failure("could not load the Orvane native library named by "
                    + LIBRARY_PATH_PROPERTY + "=" + configured + ": " + e.getMessage(), e);
        }
        loadedFrom = "property " + LIBRARY_PATH_PROPERTY + ": " + configured;
    }

    private static boolean loadFromLibraryPath(List<String> failures) {
        try {
            try {
                System.loadLibrary("Orvane");
            } catch (UnsatisfiedLinkError e) {
                Path found = onLibraryPath();
                if (found == null || !isOtherClassLoader(e)) {
                    throw e;
                }
                loadCopy(Files.newInputStream(found), found.toString());
            }
            loadedFrom = "java.library.path: " + System.getProperty("java.library.path");
            return true;
        } catch (UnsatisfiedLinkError | SecurityException | IOException e) {
            failures.add("System.loadLibrary(\"Orvane\"): " + e.getMessage());
            return false;
        }
    }

    private static boolean loadBundled(List<String> failures) {
        String osName = System.getProperty("os.name");
        String osArch = System.getProperty("os.arch");
        List<String> maps = procLines("maps");
        String libc;
        try {
            libc = NativePlatform.libc(System.getProperty(LIBC_PROPERTY), maps);
        } catch (IllegalArgumentException e) {
            failures.add("the bundled copy: " + LIBC_PROPERTY + "=" + e.getMessage());
            return false;
        }
        String folder = NativePlatform.folder(osName, osArch, maps);
        String resource = NativePlatform.resource(folder);
        String platform = "os.name=" + osName + ", os.arch=" + osArch + ", C library " + libc;
        InputStream in = NativeLoader.class.getResourceAsStream(resource);
        if (in == null) {
            failures.add("the bundled copy: the jar has no library for " + platform
                    + " (looked for " + resource + "); set " + LIBRARY_PATH_PROPERTY
                    + " to a libOrvane.so.1 built for this platform, or put libOrvane.so on"
                    + " java.library.path; " + LIBC_PROPERTY + "=" + NativePlatform.GLIBC + "|"
                    + NativePlatform.MUSL + " overrides the C library detected");
            return false;
        }
        try {
            loadCopy(in, resource);
        } catch (UnsatisfiedLinkError | SecurityException | IOException e) {
            failures.add("the bundled copy " + resource + " for " + platform + ": "
                    + e.getMessage());
            return false;
        }
        loadedFrom = "bundled copy: " + resource + " (" + libc + ")";
        return true;
    }

    /** Loads a file, or a fresh copy of it when another class loader holds the file. */
    private static void loadFile(Path file) throws IOException {
        try {
            System.load(file.toString());
        } catch (UnsatisfiedLinkError e) {
            if (!isOtherClassLoader(e)) {
                throw e;
            }
            loadCopy(Files.newInputStream(file), file.toString());
        }
    }

    private static boolean isOtherClassLoader(UnsatisfiedLinkError e) {
        return e.getMessage() != null && e.getMessage().contains(OTHER_CLASS_LOADER);
    }

    /** The file System.loadLibrary("Orvane") finds on java.library.path, or null. */
    private static Path onLibraryPath() {
        String name = System.mapLibraryName("Orvane");
        String path = System.getProperty("java.library.path", "");
        for (String entry : path.split(File.pathSeparator)) {
            Path candidate = Paths.get(entry.isEmpty() ? "." : entry, name);
            if (Files.isRegularFile(candidate)) {
                return candidate.toAbsolutePath();
            }
        }
        return null;
    }

    /**
     * Writes {@code in} (closed here) to a new owner-only directory of its own, loads it there
     * and deletes the file and the directory: the loaded mapping outlives the file, and no
     * other process or class loader ever sees the same copy.
     */
    private static void loadCopy(InputStream in, String source) throws IOException {
        Path base = extractBase();
        Path dir;
        try {
            dir = Files.createTempDirectory(base, "orvane",
                    PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        } catch (IOException e) {
            in.close();
            throw new IOException("cannot create a directory in " + base + " to extract " + source
                    + " (" + describe(e) + "); set " + EXTRACT_DIR_PROPERTY
                    + " to a writable directory", e);
        }
        Path copy = dir.resolve(COPY_NAME);
        try {
            try (InputStream input = in) {
                Files.copy(input, copy);
            }
            try {
                System.load(copy.toString());
            } catch (UnsatisfiedLinkError e) {
                if (NativePlatform.onNoexecMount(dir.toRealPath().toString(),
                        procLines("mountinfo"))) {
                    throw failure(base + " is on a file system mounted noexec, so the library "
                            + "extracted there cannot be loaded; set " + EXTRACT_DIR_PROPERTY
                            + " to a directory on a file system that allows executing ("
                            + e.getMessage() + ")", e);
                }
                throw e;
            }
        } finally {
            Files.deleteIfExists(copy);
            Files.deleteIfExists(dir);
        }
    }

    private static Path extractBase() {
        String configured = System.getProperty(EXTRACT_DIR_PROPERTY);
        if (configured == null || configured.isEmpty()) {
            configured = System.getProperty("java.io.tmpdir");
        }
        return Paths.get(configured).toAbsolutePath();
    }

    private static String describe(IOException e) {
        String message = e.getMessage();
        return e.getClass().getSimpleName() + (message == null ? "" : ": " + message);
    }

    /** The lines of /proc/self/NAME, none when it cannot be read. */
    private static List<String> procLines(String name) {
        List<String> lines = new ArrayList<>();
        try (BufferedReader reader = Files.newBufferedReader(Paths.get("/proc/self", name),
                StandardCharsets.ISO_8859_1)) {
            for (String line; (line = reader.readLine()) != null; ) {
                lines.add(line);
            }
        } catch (IOException | SecurityException e) {
            return Collections.emptyList();
        }
        return lines;
    }

    private static UnsatisfiedLinkError failure(String message, Throwable cause) {
        UnsatisfiedLinkError error = new UnsatisfiedLinkError(message);
        error.initCause(cause);
        return error;
    }
}
