package com.tarn.io.file.foundationtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The loader in JVMs of their own: the report of a failed load, the platform it picks, the
 * extracted copy, and two class loaders in one JVM. The tests of the extracted copy and of the
 * two class loaders carry the tag {@value #EXTRACTION}, so that the two halves can run as tests
 * of their own: under an emulated JVM each start takes seconds.
 */
class LoaderProcessTest {
    /** The library this JVM's architecture finds in the jar (amd64 or aarch64 JVMs). */
    private static final String BUNDLED = "/com/tarn/io/file/native/linux-"
            + System.getProperty("os.arch").replace("amd64", "x86_64") + "/libOrvane.so";

    static final String EXTRACTION = "extraction";

    @TempDir
    Path extractDir;

    private static Path build() {
        return Paths.get(System.getProperty("orvane.test.build"));
    }

    /** The build's library of this JVM's architecture. */
    private static Path library() {
        return Paths.get(System.getProperty("orvane.test.library"));
    }

    private static String jar() {
        return build().resolve("orvane.jar").toString();
    }

    private static String testClasses() throws Exception {
        return Paths.get(LoadProbe.class.getProtectionDomain().getCodeSource().getLocation()
                .toURI()).toString();
    }

    private static Process start(Class<?> main, String classPath, List<String> jvmArgs,
            String... args) throws Exception {
        List<String> command = new ArrayList<>();
        command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
        if (!System.getProperty("java.specification.version").startsWith("1.")) {
            // Loading a library is a restricted operation on JDK 24 and later, which warn
            // unless it is allowed; JDK 17 knows the option too.
            command.add("--enable-native-access=ALL-UNNAMED");
        }
        command.addAll(jvmArgs);
        command.add("-cp");
        command.add(classPath);
        command.add(main.getName());
        command.addAll(Arrays.asList(args));
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        builder.environment().remove("__JNI_ORVANE_DEBUG");
        builder.environment().remove("__JNI_ORVANE_ENTRYEXIT");
        return builder.start();
    }

    private static String finish(Process process) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (InputStream in = process.getInputStream()) {
            byte[] buffer = new byte[8192];
            for (int n; (n = in.read(buffer)) > 0; ) {
                out.write(buffer, 0, n);
            }
        }
        assertTrue(process.waitFor(120, TimeUnit.SECONDS), "the probe JVM did not end");
        String text = new String(out.toByteArray(), StandardCharsets.UTF_8);
        // The line in which the JVM says that it picked up the test's JAVA_TOOL_OPTIONS (the
        // JNI checker for every JVM of a test) is not the probe's.
        String pickedUp = System.getenv("ORVANE_PICKED_UP");
        if (pickedUp != null) {
            text = text.replace(pickedUp + "\n", "");
        }
        assertEquals(0, process.exitValue(), text);
        return text.trim();
    }

    /** The next n bytes of the stream (fewer at its end), as UTF-8. */
    private static String readExactly(InputStream in, int n) throws Exception {
        byte[] bytes = new byte[n];
        int got = 0;
        for (int k; got < n && (k = in.read(bytes, got, n - got)) > 0; ) {
            got += k;
        }
        return new String(bytes, 0, got, StandardCharsets.UTF_8);
    }

    /** Runs LoadProbe in a new JVM and returns its output. */
    private static String probe(String classPath, String... jvmArgs) throws Exception {
        return finish(start(LoadProbe.class, classPath, Arrays.asList(jvmArgs)));
    }

    private String probeJar(String... jvmArgs) throws Exception {
        return probe(jar() + File.pathSeparator + testClasses(), jvmArgs);
    }

    private static void assertEmpty(Path dir) throws Exception {
        try (Stream<Path> entries = Files.list(dir)) {
            Object[] left = entries.toArray();
            assertEquals(0, left.length, "left in " + dir + ": " + Arrays.toString(left));
        }
    }

    /** The classes without the bundled copy. */
    private static String classesOnly() throws Exception {
        return build().resolve("java").resolve("orvane-classes.jar").toString()
                + File.pathSeparator + testClasses();
    }

    @Test
    void failedLoadNamesEveryPlaceTriedAndWhy() throws Exception {
        // Nothing usable on java.library.path: an empty entry, a relative one, none there.
        String out = probe(classesOnly(), "-Djava.library.path=/nonexistent::lib");
        assertTrue(out.startsWith("FAILED could not load the Orvane native library;"), out);
        String[] lines = out.split(System.lineSeparator());
        assertEquals(4, lines.length, out);
        assertEquals("  tried orvane.library.path: not set", lines[1]);
        // The bundled copy before java.library.path.
        assertTrue(lines[2].startsWith("  tried the bundled copy: the jar has no library for "
                + "os.name=Linux, os.arch=" + System.getProperty("os.arch")
                + ", C library glibc (looked for " + BUNDLED + "); set orvane.library.path "),
                out);
        assertTrue(lines[2].contains("orvane.libc=glibc|musl overrides"), out);
        assertEquals("  tried java.library.path (/nonexistent::lib): no libOrvane.so that can be"
                + " trusted; skipped an empty entry (the working directory); the relative entry"
                + " lib", lines[3]);
    }

    @Test
    void libraryPathTakesOnlyALibraryNobodyElseCanHavePutThere() throws Exception {
        // A working copy of the library in a directory anyone may write to, sticky or not, is
        // passed over; in a directory of this user's own it loads.
        Path open = Files.createDirectory(extractDir.resolve("open"));
        Path own = Files.createDirectory(extractDir.resolve("own"));
        for (Path dir : new Path[] {open, own}) {
            Files.copy(library(), dir.resolve("libOrvane.so"));
        }
        for (String mode : new String[] {"rwxrwxrwx", "rwxrwx---"}) {
            Files.setPosixFilePermissions(open, PosixFilePermissions.fromString(mode));
            String out = probe(classesOnly(), "-Djava.library.path=" + open);
            assertTrue(out.startsWith("FAILED "), out);
            assertTrue(out.contains("skipped " + open + "/libOrvane.so: the directory " + open
                    + " is not trusted: it is owned by uid "), out);
        }
        Files.setAttribute(open, "unix:mode", 01777);
        assertTrue(probe(classesOnly(), "-Djava.library.path=" + open).contains(
                "it is owned by uid " + Files.getAttribute(open, "unix:uid") + " with mode 1777"));
        // A library others may write to is passed over in a trusted directory too.
        Path copy = own.resolve("libOrvane.so");
        Files.setPosixFilePermissions(copy, PosixFilePermissions.fromString("rwxrwxrwx"));
        String out = probe(classesOnly(), "-Djava.library.path=" + own);
        assertTrue(out.contains("skipped " + copy + ": is owned by uid "), out);
        Files.setPosixFilePermissions(copy, PosixFilePermissions.fromString("rwxr-xr-x"));
        assertEquals("LOADED java.library.path: " + copy.toRealPath(),
                probe(classesOnly(), "-Djava.library.path=" + open + ":" + own));
    }

    @Test
    void unsupportedArchitectureLoadsNoOtherArchitecturesLibrary() throws Exception {
        // A machine whose library no jar carries.
        String out = probeJar("-Dos.arch=sparcv9", "-Djava.library.path=/nonexistent");
        assertTrue(out.startsWith("FAILED "), out);
        assertTrue(out.contains("os.name=Linux, os.arch=sparcv9, C library glibc (looked for "
                + "/com/tarn/io/file/native/linux-sparcv9/libOrvane.so)"), out);
        assertTrue(out.contains("set orvane.library.path to a libOrvane.so.1 built for this"
                + " platform, or put libOrvane.so on java.library.path"), out);
    }

    @Test
    void configuredPathThatFailsFailsAtOnce() throws Exception {
        // The bundled copy would load; the configured file must not be passed over for it.
        String out = probeJar("-Dorvane.library.path=/nonexistent/libOrvane.so.1");
        assertTrue(out.startsWith("FAILED could not load the Orvane native library named by "
                + "orvane.library.path=/nonexistent/libOrvane.so.1: "), out);
        assertFalse(out.contains("tried"), out);
    }

    @Test
    void propertyComesBeforeTheBundledCopy() throws Exception {
        // The build's library of this JVM's architecture.
        Path built = library();
        String out = probeJar("-Dorvane.library.path=" + built,
                "-Djava.library.path=/nonexistent");
        assertEquals("LOADED property orvane.library.path: " + built, out);
    }

    @Test
    @Tag(EXTRACTION)
    void cLibraryIsDetectedOrForced() throws Exception {
        // This machine's JVMs run on glibc; musl, forced, loads the same build.
        assertEquals("LOADED bundled copy: " + BUNDLED + " (glibc)",
                probeJar("-Dorvane.extract.dir=" + extractDir));
        assertEquals("LOADED bundled copy: " + BUNDLED + " (musl)",
                probeJar("-Dorvane.extract.dir=" + extractDir, "-Dorvane.libc=musl"));
        String out = probeJar("-Dorvane.extract.dir=" + extractDir, "-Dorvane.libc=bionic");
        assertTrue(out.contains("tried the bundled copy: orvane.libc='bionic' is neither glibc"
                + " nor musl"), out);
    }

    @Test
    @Tag(EXTRACTION)
    void extractedCopyIsGoneWhileTheJvmRunsAndAfterKill() throws Exception {
        // java.io.tmpdir is the default directory; the copy is gone as soon as it is loaded.
        Process process = start(LoadProbe.class, jar() + File.pathSeparator + testClasses(),
                Arrays.asList("-Djava.io.tmpdir=" + extractDir), "wait");
        try {
            // The JVM's line about the test's JAVA_TOOL_OPTIONS comes first, if any.
            String pickedUp = System.getenv("ORVANE_PICKED_UP");
            if (pickedUp != null) {
                assertEquals(pickedUp + "\n", readExactly(process.getInputStream(),
                        (pickedUp + "\n").getBytes(StandardCharsets.UTF_8).length));
            }
            assertEquals("LOADED bundled copy: ", readExactly(process.getInputStream(),
                    "LOADED bundled copy: ".length()));
            assertEmpty(extractDir);
        } finally {
            process.destroyForcibly(); // SIGKILL
        }
        assertTrue(process.waitFor(60, TimeUnit.SECONDS));
        assertEquals(128 + 9, process.exitValue());
        assertEmpty(extractDir);
    }

    @Test
    @Tag(EXTRACTION)
    void manyJvmsAtOnceEachLoadACopyOfTheirOwn() throws Exception {
        List<Process> processes = new ArrayList<>();
        for (int i = 0; i < 6; i++) {
            processes.add(start(LoadProbe.class, jar() + File.pathSeparator + testClasses(),
                    Arrays.asList("-Dorvane.extract.dir=" + extractDir)));
        }
        for (Process process : processes) {
            assertEquals("LOADED bundled copy: " + BUNDLED + " (glibc)", finish(process));
        }
        assertEmpty(extractDir);
    }

    @Test
    @Tag(EXTRACTION)
    void bundledCopyThatCannotBeExtractedIsTheError() throws Exception {
        // A copy that loads lies on java.library.path; it must not be loaded in the bundled
        // copy's place.
        String out = probeJar("-Dorvane.extract.dir=/nonexistent/dir",
                "-Djava.library.path=" + library().getParent());
        assertTrue(out.startsWith("FAILED could not load the Orvane native library;"), out);
        assertTrue(out.contains("tried the bundled copy " + BUNDLED + " for os.name=Linux, "),
                out);
        assertTrue(out.contains(": cannot use /nonexistent/dir to extract the library "
                + "(NoSuchFileException: /nonexistent/dir); set orvane.extract.dir to a writable"
                + " directory"), out);
        assertTrue(out.endsWith(System.lineSeparator() + "  java.library.path was not searched:"
                + " it is searched only when the jar carries no library for this platform; set"
                + " orvane.library.path to load another file"), out);
    }

    @Test
    @Tag(EXTRACTION)
    void secondClassLoaderGetsAWorkingClass() throws Exception {
        // The jar only in the two class loaders, not on the class path.
        String bundled = finish(start(TwoLoadersProbe.class, testClasses(),
                Arrays.asList("-Dorvane.extract.dir=" + extractDir), jar()));
        assertEquals("LOADER 1 bundled copy: " + BUNDLED + " (glibc)" + System.lineSeparator()
                + "LOADER 2 bundled copy: " + BUNDLED + " (glibc)", bundled);
        // The same configured file for both: the second one loads a copy of it.
        Path built = library();
        String configured = finish(start(TwoLoadersProbe.class, testClasses(),
                Arrays.asList("-Dorvane.extract.dir=" + extractDir,
                        "-Dorvane.library.path=" + built), jar()));
        assertEquals("LOADER 1 property orvane.library.path: " + built + System.lineSeparator()
                + "LOADER 2 property orvane.library.path: " + built, configured);
        // The same on java.library.path, with classes that carry no bundled copy.
        String dir = library().getParent().toString();
        Path found = Paths.get(dir, "libOrvane.so").toRealPath();
        String onPath = finish(start(TwoLoadersProbe.class, testClasses(),
                Arrays.asList("-Dorvane.extract.dir=" + extractDir, "-Djava.library.path=" + dir),
                build().resolve("java").resolve("orvane-classes.jar").toString()));
        assertEquals("LOADER 1 java.library.path: " + found + System.lineSeparator()
                + "LOADER 2 java.library.path: " + found, onPath);
        assertEmpty(extractDir);
    }
}
