package com.tarn.io.file.attributestest;

import static com.tarn.io.file.attributestest.AttributesTest.raises;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.SystemErrors;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.AccessDeniedException;
import com.tarn.io.file.exception.InvalidGroupException;
import com.tarn.io.file.exception.InvalidUserException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Run in a private mount namespace with a fixture user database and a read-only file system
 * at {@code ORVANE_FIXTURE_RO}.
 */
class NamespaceTest {
    @TempDir Path dir;
    String readOnly;

    @BeforeEach
    void inNamespace() {
        readOnly = System.getenv("ORVANE_FIXTURE_RO");
        assumeTrue(readOnly != null, "runs through in-namespace.sh");
    }

    @Test
    void aReadOnlyFileSystemRefusesEveryChange() {
        String file = readOnly + "/file";
        raises(OrvaneIOException.class, SystemErrors.number("EROFS"), () -> UnixOrvane.setPermissions(file, 7, 7, 7));
        raises(OrvaneIOException.class, SystemErrors.number("EROFS"), () -> UnixOrvane.setGIDBit(file, 1));
        raises(AccessDeniedException.class, SystemErrors.number("EROFS"), () -> UnixOrvane.setFileOwner(file, "0"));
        raises(AccessDeniedException.class, SystemErrors.number("EROFS"), () -> UnixOrvane.setFileGroup(file, "0"));
        raises(AccessDeniedException.class, SystemErrors.number("EROFS"),
                () -> UnixOrvane.createSymLink(readOnly + "/new", "file"));
        raises(OrvaneIOException.class, SystemErrors.number("EROFS"),
                () -> UnixOrvane.symlinkDelete(readOnly + "/link"));
    }

    @Test
    void namesComeFromTheDatabaseWhateverTheirSize() throws Exception {
        String file = Files.createFile(dir.resolve("file")).toString();
        UnixOrvane.setFileOwner(file, "orvane-\uD83D\uDE00");
        UnixOrvane.setFileGroup(file, "orvane_big");
        assertEquals("orvane-\uD83D\uDE00", UnixOrvane.getFileOwner(file));
        assertEquals("orvane_big", UnixOrvane.getFileGroup(file));
        UnixOrvane.setFileOwner(file, "4242");
        assertEquals("4242", UnixOrvane.getFileOwner(file));
        UnixOrvane.setFileOwner(file, "4294967296");
        assertEquals("4294967296", UnixOrvane.getFileOwner(file));
        raises(InvalidUserException.class, 0, () -> UnixOrvane.setFileOwner(file, "4294967295"));
        raises(InvalidGroupException.class, 0, () -> UnixOrvane.setFileGroup(file, ""));
        assertEquals("4294967296", UnixOrvane.getFileOwner(file));
    }
}
