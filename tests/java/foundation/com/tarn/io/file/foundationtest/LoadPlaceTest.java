package com.tarn.io.file.foundationtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.UnixOrvane;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import org.junit.jupiter.api.Test;

/**
 * The place the library was loaded from, in a JVM started with the one place set up that
 * orvane.test.expect.place names: property, java.library.path or bundled.
 */
class LoadPlaceTest {
    private static String expectedPlace() {
        String place = System.getProperty("orvane.test.expect.place");
        assumeTrue(place != null, "orvane.test.expect.place is not set");
        return place;
    }

    @Test
    void loadedFromTheExpectedPlace() throws Exception {
        String place = expectedPlace();
        UnixOrvane.getUserPermissions("/");
        String from = NativeLoader.loadedFrom();
        assertNotNull(from);
        switch (place) {
            case "property":
                assertEquals("property orvane.library.path: "
                        + System.getProperty("orvane.library.path"), from);
                break;
            case "java.library.path":
                assertEquals(null, System.getProperty("orvane.library.path"));
                assertEquals("java.library.path: " + System.getProperty("java.library.path"),
                        from);
                break;
            case "bundled":
                assertTrue(from.startsWith("bundled copy: "), from);
                checkExtractedCopy(Paths.get(from.substring("bundled copy: ".length())));
                break;
            default:
                throw new AssertionError("unknown place " + place);
        }
    }

    private static void checkExtractedCopy(Path library) throws Exception {
        assertTrue(Files.isRegularFile(library), library.toString());
        Path folder = library.getParent();
        // A private folder of its own in the temporary directory, owner-only.
        assertEquals(Paths.get(System.getProperty("java.io.tmpdir")).toRealPath(),
                folder.getParent().toRealPath());
        assertEquals("rwx------", PosixFilePermissions.toString(
                Files.getPosixFilePermissions(folder, LinkOption.NOFOLLOW_LINKS)));
        assertEquals(System.getProperty("user.name"),
                Files.getOwner(folder, LinkOption.NOFOLLOW_LINKS).getName());
    }
}
