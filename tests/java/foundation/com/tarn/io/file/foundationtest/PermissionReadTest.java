package com.tarn.io.file.foundationtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.tarn.io.file.SystemErrors;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.FileNotFoundException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The three permission reads through UnixOrvane, on real files. */
class PermissionReadTest {
    interface Read {
        int of(String path) throws OrvaneIOException;
    }

    private static final List<Read> READS = Arrays.asList(
            UnixOrvane::getUserPermissions, UnixOrvane::getGroupPermissions,
            UnixOrvane::getWorldPermissions);

    private static final String NOT_FOUND = String.format("[ERRNO: %03d] MSG: File does not exist"
            + " on system or the file name was too long. : The file referenced by this object"
            + " does not appear to reside on disk.", SystemErrors.number("ENOENT"));

    @TempDir
    Path dir;

    private static int[] triplets(Path path) throws OrvaneIOException {
        String p = path.toString();
        return new int[] {
            UnixOrvane.getUserPermissions(p), UnixOrvane.getGroupPermissions(p),
            UnixOrvane.getWorldPermissions(p)
        };
    }

    private Path file(String name, String mode) throws Exception {
        Path p = Files.createFile(dir.resolve(name));
        Files.setPosixFilePermissions(p, PosixFilePermissions.fromString(mode));
        return p;
    }

    @Test
    void tripletsOfRealFiles() throws Exception {
        assertEquals(Arrays.toString(new int[] {6, 4, 0}),
                Arrays.toString(triplets(file("f0640", "rw-r-----"))));
        assertEquals(Arrays.toString(new int[] {4, 2, 1}),
                Arrays.toString(triplets(file("f0421", "r---w---x"))));
        assertEquals(Arrays.toString(new int[] {0, 0, 0}),
                Arrays.toString(triplets(file("f0", "---------"))));
        Path link = Files.createSymbolicLink(dir.resolve("link"), dir.resolve("f0"));
        assertEquals(Arrays.toString(new int[] {7, 7, 7}), Arrays.toString(triplets(link)));
    }

    @Test
    void missingFileRaisesFileNotFoundWithTheComposedMessage() {
        String missing = dir.resolve("missing").toString();
        for (Read read : READS) {
            FileNotFoundException e =
                    assertThrows(FileNotFoundException.class, () -> read.of(missing));
            assertEquals(NOT_FOUND, e.getMessage());
            assertEquals(SystemErrors.number("ENOENT"), e.errno());
            assertEquals("File does not exist on system or the file name was too long.",
                    e.reason());
        }
    }

    @Test
    void pathBelowAFileAndTooLongAPath() throws Exception {
        String below = file("plain", "rw-------").toString() + "/below";
        StringBuilder longPath = new StringBuilder(dir.toString());
        while (longPath.length() < 4096) {
            longPath.append("/x");
        }
        for (Read read : READS) {
            assertEquals(SystemErrors.number("ENOTDIR"),
                    assertThrows(FileNotFoundException.class, () -> read.of(below)).errno());
            assertEquals(SystemErrors.number("ENAMETOOLONG"), assertThrows(FileNotFoundException.class,
                    () -> read.of(longPath.toString())).errno());
        }
    }

    @Test
    void nullPathRaisesTheGeneralClassWithErrnoZero() {
        for (Read read : READS) {
            OrvaneIOException e = assertThrows(OrvaneIOException.class, () -> read.of(null));
            assertSame(OrvaneIOException.class, e.getClass());
            assertEquals("[ERRNO: 000] MSG: filename passed in was NULL. : An unknown File IO "
                    + "error has occurred.  Please consult up the ERRNO value for your OS.",
                    e.getMessage());
            assertEquals(0, e.errno());
        }
    }
}
