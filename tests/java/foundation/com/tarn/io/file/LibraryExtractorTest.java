package com.tarn.io.file;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.nio.file.DirectoryNotEmptyException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The extraction in this JVM, with the System.load step given. */
class LibraryExtractorTest {
    private static final byte[] BYTES = "not really a library".getBytes();

    @TempDir
    Path base;

    @AfterEach
    void clearProperty() {
        System.clearProperty(NativeLoader.EXTRACT_DIR_PROPERTY);
    }

    private static List<Path> entries(Path dir) throws Exception {
        try (Stream<Path> list = Files.list(dir)) {
            List<Path> paths = new ArrayList<>();
            list.forEach(paths::add);
            return paths;
        }
    }

    @Test
    void loadsThePrivateCopyWrittenAndLeavesNothing() throws Exception {
        System.setProperty(NativeLoader.EXTRACT_DIR_PROPERTY, base.toString());
        List<Path> seen = new ArrayList<>();
        LibraryExtractor.loadCopy(new ByteArrayInputStream(BYTES), "test", file -> {
            try {
                seen.add(file);
                assertArrayEquals(BYTES, Files.readAllBytes(file));
                assertEquals(0700, (Integer) Files.getAttribute(file.getParent(), "unix:mode")
                        & 07777);
                assertEquals(0600, (Integer) Files.getAttribute(file, "unix:mode") & 07777);
                assertEquals(base.toRealPath(), file.getParent().getParent());
            } catch (Exception e) {
                throw new AssertionError(e);
            }
        });
        assertEquals(1, seen.size());
        assertEquals(0, entries(base).size(), "left: " + entries(base));
    }

    @Test
    void failedLoadKeepsItsCauseWhenTheCleanUpFails() throws Exception {
        // The load fails and leaves a file the clean-up does not know: the directory cannot be
        // removed, and that is added to the load's error, never thrown in its place.
        System.setProperty(NativeLoader.EXTRACT_DIR_PROPERTY, base.toString());
        UnsatisfiedLinkError cause = new UnsatisfiedLinkError("the real cause");
        UnsatisfiedLinkError thrown = assertThrows(UnsatisfiedLinkError.class, () ->
                LibraryExtractor.loadCopy(new ByteArrayInputStream(BYTES), "test", file -> {
                    try {
                        Files.createFile(file.resolveSibling("stray"));
                    } catch (Exception e) {
                        throw new AssertionError(e);
                    }
                    throw cause;
                }));
        // The cause, kept, in an error that names the directory and the properties.
        assertSame(cause, thrown.getCause());
        assertEquals("the library extracted into " + base.toRealPath() + " does not load (the"
                + " real cause); set orvane.library.path to a libOrvane.so.1 built for this"
                + " platform, or orvane.extract.dir to a directory on a file system that allows"
                + " loading libraries", thrown.getMessage());
        assertEquals(1, thrown.getSuppressed().length);
        assertTrue(thrown.getSuppressed()[0] instanceof DirectoryNotEmptyException,
                thrown.getSuppressed()[0].toString());
    }

    @Test
    void linkToATrustedDirectoryIsFollowedToItsRealPath() throws Exception {
        // A link of this user's own, as /tmp may be on some systems.
        Path real = Files.createDirectory(base.resolve("real"));
        Path link = Files.createSymbolicLink(base.resolve("link"), real);
        assertEquals(real.toRealPath(), LibraryExtractor.trustedBase(link,
                FileTrust.effectiveUid()));
    }
}
