package com.tarn.io.file.foundationtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.UnixOrvane;
import java.nio.file.Paths;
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
                // The file found there, links resolved.
                assertEquals("java.library.path: " + Paths.get(
                        System.getProperty("java.library.path"), "libOrvane.so").toRealPath(),
                        from);
                break;
            case "bundled":
                // The copy for this JVM's architecture; the extracted file is gone already.
                assertEquals("bundled copy: /com/tarn/io/file/native/linux-"
                        + System.getProperty("os.arch").replace("amd64", "x86_64")
                        + "/libOrvane.so (glibc)", from);
                break;
            default:
                throw new AssertionError("unknown place " + place);
        }
    }
}
