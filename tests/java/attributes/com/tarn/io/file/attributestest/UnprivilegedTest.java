package com.tarn.io.file.attributestest;

import static com.tarn.io.file.attributestest.AttributesTest.raises;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import com.tarn.io.file.SystemErrors;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.AccessDeniedException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Map;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** What the kernel refuses a user that is neither the owner nor the superuser. */
class UnprivilegedTest {
    @TempDir Path dir;

    @BeforeEach
    void unprivileged() throws Exception {
        assumeFalse(AttributesTest.isRoot(), "runs as an unprivileged user");
    }

    @Test
    void aDirectoryWithoutSearchPermissionIsAccessDenied() throws Exception {
        Path closed = Files.createDirectory(dir.resolve("closed"));
        Path file = Files.createFile(closed.resolve("file"));
        Files.setPosixFilePermissions(closed, PosixFilePermissions.fromString("---------"));
        try {
            for (Map.Entry<String, AttributesTest.PathCall> n :
                    AttributesTest.pathNatives().entrySet()) {
                raises(AccessDeniedException.class, SystemErrors.number("EACCES"),
                        () -> n.getValue().call(file.toString()));
            }
        } finally {
            Files.setPosixFilePermissions(closed, PosixFilePermissions.fromString("rwx------"));
        }
        assertTrue(Files.exists(file, LinkOption.NOFOLLOW_LINKS));
    }

    @Test
    void changesToAFileOfAnotherUserAreEPERM() throws Exception {
        // The root directory is root's; each change writes what it already has.
        int user = UnixOrvane.getUserPermissions("/");
        raises(OrvaneIOException.class, SystemErrors.number("EPERM"), () -> UnixOrvane.setUserPermissions("/", user));
        raises(OrvaneIOException.class, SystemErrors.number("EPERM"), () -> UnixOrvane.setStickyBit("/", 0));
        raises(AccessDeniedException.class, SystemErrors.number("EPERM"), () -> UnixOrvane.setFileOwner("/", "0"));
        raises(AccessDeniedException.class, SystemErrors.number("EPERM"), () -> UnixOrvane.setFileGroup("/", "0"));
    }
}
