package com.tarn.io.file;

import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * Loads {@code libOrvane.so.1} once per class loader.
 *
 * <p>The places, in order: when the system property {@value #LIBRARY_PATH_PROPERTY} names a
 * file, that file and nothing else (if it fails, the error is that file's); otherwise the copy
 * bundled in the jar for this platform ({@code linux-x86_64}, {@code linux-aarch64}, ...; glibc
 * and musl share one build), so that the library that runs is the one the jar was built with;
 * only when the jar carries no copy for this platform, {@code libOrvane.so} on
 * {@code java.library.path}, where empty and relative entries are skipped (an empty one means
 * the working directory) and so is any copy that another user can have put or changed there.
 * A bundled copy that cannot be extracted or loaded is the error: no other copy is loaded in
 * its place, since anyone who can fill or spoil the extraction directory (a shared
 * {@code /tmp}) would otherwise choose which library runs.
 *
 * <p>The bundled copy is extracted into a new directory of mode 0700 under
 * {@value #EXTRACT_DIR_PROPERTY}, or {@code java.io.tmpdir} when that is unset, which must be
 * owned by root or by this process's user and not writable by group or others unless sticky,
 * as must every directory above it; the copy and its directory are deleted as soon as it is
 * loaded, so that no file is left behind however the virtual machine ends.
 * {@value #LIBC_PROPERTY} forces the C library the loader reports instead of the one it
 * detects.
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

    /** Where the library came from; for the bundled copy made when first asked. */
    private static String loadedFrom;

    private static boolean loaded;

    /** The bundled copy's resource and the forced C library, while loadedFrom is not made. */
    private static String bundledResource;

    private static String bundledForced;

    private NativeLoader() {}

    /**
     * Loads the library unless this class loader has loaded it already.
     *
     * @throws UnsatisfiedLinkError when the library named by {@value #LIBRARY_PATH_PROPERTY}
     *     cannot be loaded, when the jar's copy for this platform cannot be extracted or
     *     loaded, or when the jar has none and {@code java.library.path} has none that loads;
     *     the message names the places tried and why each failed, and for the bundled copy the
     *     platform, the C library, the resource looked for, the directory and the properties
     *     that choose otherwise
     */
    public static synchronized void load() {
        if (loaded) {
            return;
        }
        String configured = System.getProperty(LIBRARY_PATH_PROPERTY);
        if (configured != null && !configured.isEmpty()) {
            loadConfigured(configured);
            return;
        }
        List<String> failures = new ArrayList<>();
        failures.add(LIBRARY_PATH_PROPERTY + ": not set");
        if (loadBundled(failures) || loadFromLibraryPath(failures)) {
            return;
        }
        throw notLoaded(failures, null, null);
    }

    /** The error that lists each place tried and why it failed, then the note, if any. */
    private static UnsatisfiedLinkError notLoaded(List<String> failures, String note,
            Throwable cause) {
        StringBuilder message = new StringBuilder("could not load the Orvane native library;");
        for (String failure : failures) {
            message.append(System.lineSeparator()).append("  tried ").append(failure);
        }
        if (note != null) {
            message.append(System.lineSeparator()).append("  ").append(note);
        }
        UnsatisfiedLinkError error = new UnsatisfiedLinkError(message.toString());
        if (cause != null) {
            error.initCause(cause);
        }
        return error;
    }

    /**
     * Where the library was loaded from.
     *
     * @return the way and the file the library came by, or null before it is loaded
     */
    public static synchronized String loadedFrom() {
        if (loadedFrom == null && bundledResource != null) {
            loadedFrom = "bundled copy: " + bundledResource + " (" + libc(bundledForced) + ")";
        }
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
        loaded = true;
    }

    private static boolean loadFromLibraryPath(List<String> failures) {
        String name = System.mapLibraryName("Orvane");
        String path = System.getProperty("java.library.path", "");
        String tried = "java.library.path (" + path + "): ";
        try {
            LibraryPathSearch.Result found =
                    LibraryPathSearch.find(path, name, FileTrust.effectiveUid());
            String skipped = found.skipped.isEmpty() ? ""
                    : "; skipped " + String.join("; ", found.skipped);
            if (found.file == null) {
                failures.add(tried + "no " + name + " that can be trusted" + skipped);
                return false;
            }
            loadFile(found.file);
            loadedFrom = "java.library.path: " + found.file;
            loaded = true;
            return true;
        } catch (UnsatisfiedLinkError | SecurityException | IOException e) {
            failures.add(tried + e.getMessage());
            return false;
        }
    }

    /**
     * Loads the jar's copy for this platform; false when the jar has none. A copy that is there
     * but cannot be extracted or loaded ends the search with its error.
     */
    private static boolean loadBundled(List<String> failures) {
        String osName = System.getProperty("os.name");
        String osArch = System.getProperty("os.arch");
        // Both C libraries load the same build, so the one detected only goes into the texts;
        // the process's mappings are read for it only when a text is made.
        String forced = System.getProperty(LIBC_PROPERTY);
        try {
            NativePlatform.libc(forced, Collections.<String>emptyList());
        } catch (IllegalArgumentException e) {
            failures.add("the bundled copy: " + LIBC_PROPERTY + "=" + e.getMessage());
            throw notLoaded(failures, null, e);
        }
        String resource = NativePlatform.resource(folder(osName, osArch));
        InputStream in = LibraryExtractor.openResource(NativeLoader.class, resource);
        if (in == null) {
            failures.add("the bundled copy: the jar has no library for " + platform(forced)
                    + " (looked for " + resource + "); set " + LIBRARY_PATH_PROPERTY
                    + " to a libOrvane.so.1 built for this platform, or put libOrvane.so on"
                    + " java.library.path; " + LIBC_PROPERTY + "=" + NativePlatform.GLIBC + "|"
                    + NativePlatform.MUSL + " overrides the C library detected");
            return false;
        }
        try {
            loadCopy(in, resource);
        } catch (UnsatisfiedLinkError | SecurityException | IOException e) {
            failures.add("the bundled copy " + resource + " for " + platform(forced) + ": "
                    + e.getMessage());
            throw notLoaded(failures, "java.library.path was not searched: it is searched only"
                    + " when the jar carries no library for this platform; set "
                    + LIBRARY_PATH_PROPERTY + " to load another file", e);
        }
        bundledResource = resource;
        bundledForced = forced;
        loaded = true;
        return true;
    }

    /**
     * This platform's folder in the jar. Only a 32-bit ARM JVM reads more: the running
     * program's ELF header, and the mappings when that header says nothing, tell its two ABIs
     * apart.
     */
    private static String folder(String osName, String osArch) {
        if (!"arm".equalsIgnoreCase(osArch)) {
            return NativePlatform.folder(osName, osArch, null,
                    Collections.<String>emptyList());
        }
        byte[] header = fileHead("/proc/self/exe", NativePlatform.ELF32_HEADER_SIZE);
        List<String> maps = NativePlatform.armHardFloat(header) == null
                ? procLines("maps") : Collections.<String>emptyList();
        return NativePlatform.folder(osName, osArch, header, maps);
    }

    private static String libc(String forced) {
        return NativePlatform.libc(forced, procLines("maps"));
    }

    private static String platform(String forced) {
        return "os.name=" + System.getProperty("os.name") + ", os.arch="
                + System.getProperty("os.arch") + ", C library " + libc(forced);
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

    private static void loadCopy(InputStream in, String source) throws IOException {
        LibraryExtractor.loadCopy(in, source, new SystemLoad());
    }

    /**
     * System.load called from this class, so that the library belongs to its class loader; a
     * class rather than a lambda, whose first use would start the JVM's lambda machinery on
     * the load path.
     */
    private static final class SystemLoad implements LibraryExtractor.Loader {
        @Override
        public void load(Path file) {
            System.load(file.toString());
        }
    }


    /**
     * The lines of /proc/self/NAME, none when it cannot be read. Read through java.io, whose
     * classes the virtual machine has set up already, unlike those of NIO's channels.
     */
    static List<String> procLines(String name) {
        List<String> lines = new ArrayList<>();
        try (BufferedReader reader = new BufferedReader(new InputStreamReader(
                new FileInputStream("/proc/self/" + name), StandardCharsets.ISO_8859_1))) {
            for (String line; (line = reader.readLine()) != null; ) {
                lines.add(line);
            }
        } catch (IOException | SecurityException e) {
            return Collections.emptyList();
        }
        return lines;
    }

    /**
     * Up to the first {@code count} bytes of a file, fewer at its end, or null when it cannot
     * be read; through java.io, as the mappings are.
     */
    static byte[] fileHead(String file, int count) {
        byte[] bytes = new byte[count];
        int got = 0;
        try (FileInputStream in = new FileInputStream(file)) {
            for (int n; got < count && (n = in.read(bytes, got, count - got)) > 0; ) {
                got += n;
            }
        } catch (IOException | SecurityException e) {
            return null;
        }
        return Arrays.copyOf(bytes, got);
    }

    private static UnsatisfiedLinkError failure(String message, Throwable cause) {
        UnsatisfiedLinkError error = new UnsatisfiedLinkError(message);
        error.initCause(cause);
        return error;
    }
}
