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
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;

/** The loader in JVMs of their own: the report of a failed load, and the extracted copy. */
class LoaderProcessTest {
    private static Path build() {
        return Paths.get(System.getProperty("orvane.test.build"));
    }

    private static String testClasses() throws Exception {
        return Paths.get(LoadProbe.class.getProtectionDomain().getCodeSource().getLocation()
                .toURI()).toString();
    }

    /** Runs LoadProbe in a new JVM and returns its line of output. */
    private static String probe(String classPath, String... jvmArgs) throws Exception {
        List<String> command = new ArrayList<>();
        command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
        command.addAll(Arrays.asList(jvmArgs));
        command.add("-cp");
        command.add(classPath);
        command.add(LoadProbe.class.getName());
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        builder.environment().remove("__JNI_ORVANE_DEBUG");
        builder.environment().remove("__JNI_ORVANE_ENTRYEXIT");
        Process process = builder.start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (InputStream in = process.getInputStream()) {
            byte[] buffer = new byte[8192];
            for (int n; (n = in.read(buffer)) > 0; ) {
                out.write(buffer, 0, n);
            }
        }
        assertTrue(process.waitFor(120, TimeUnit.SECONDS), "the probe JVM did not end");
        String text = new String(out.toByteArray(), StandardCharsets.UTF_8);
        assertEquals(0, process.exitValue(), text);
        return text.trim();
    }

    @Test
    void failedLoadNamesEveryPlaceTriedAndWhy() throws Exception {
        // The classes without the bundled copy, and nothing at the two other places.
        String classes = build().resolve("java").resolve("orvane-classes.jar").toString();
        String out = probe(classes + File.pathSeparator + testClasses(),
                "-Dorvane.library.path=/nonexistent/libOrvane.so.1",
                "-Djava.library.path=/nonexistent");
        assertTrue(out.startsWith("FAILED "), out);
        assertTrue(out.contains("orvane.library.path=/nonexistent/libOrvane.so.1: "), out);
        assertTrue(out.contains("System.loadLibrary(\"Orvane\"): "), out);
        assertTrue(out.contains("no Orvane in java.library.path"), out);
        assertTrue(out.matches("(?s).*/com/tarn/io/file/native/linux-[a-z0-9_]+/libOrvane\\.so: not in the jar.*"),
                out);
    }

    @Test
    void unsetPropertyIsReportedAsNotSet() throws Exception {
        String classes = build().resolve("java").resolve("orvane-classes.jar").toString();
        String out = probe(classes + File.pathSeparator + testClasses(),
                "-Djava.library.path=/nonexistent");
        assertTrue(out.contains("orvane.library.path: not set"), out);
    }

    @Test
    void extractedCopyIsRemovedAtExit() throws Exception {
        String jar = build().resolve("orvane.jar").toString();
        String out = probe(jar + File.pathSeparator + testClasses(),
                "-Djava.library.path=/nonexistent");
        assertTrue(out.startsWith("LOADED bundled copy: "), out);
        Path library = Paths.get(out.substring("LOADED bundled copy: ".length()));
        assertFalse(Files.exists(library), library + " is still there");
        assertFalse(Files.exists(library.getParent()), library.getParent() + " is still there");
    }

    @Test
    void propertyComesBeforeTheBundledCopy() throws Exception {
        String jar = build().resolve("orvane.jar").toString();
        // The build's library of this JVM's architecture.
        Path built = Paths.get(System.getProperty("orvane.test.library"));
        String out = probe(jar + File.pathSeparator + testClasses(),
                "-Dorvane.library.path=" + built, "-Djava.library.path=/nonexistent");
        assertEquals("LOADED property orvane.library.path: " + built, out);
    }
}
