package com.tarn.io.file.posixtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.PosixFiles;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Owner names come from the database and follow it within a second. Runs where /etc is a
 * private copy (ORVANE_FIXTURE_ETC, in a private mount namespace), whose passwd and group the
 * test may change.
 */
class PosixNamesTest {
    @TempDir Path dir;

    @Test
    void aNewEntryNamesItsIdWithinASecond() throws Exception {
        String etc = System.getenv("ORVANE_FIXTURE_ETC");
        assumeTrue(etc != null, "runs with a private copy of /etc");
        Path file = Files.createFile(dir.resolve("file"));
        PosixFiles.setOwnerAndGroup(file, PosixFiles.lookupUser("4000123"),
                PosixFiles.lookupGroup("4000124"));
        assertEquals("4000123", PosixFiles.facts(file).owner().getName());
        assertEquals("4000124", PosixFiles.facts(file).group().getName());

        Files.write(Paths.get(etc, "passwd"),
                "orvane-new:x:4000123:4000124::/:/bin/false\n".getBytes(StandardCharsets.UTF_8),
                StandardOpenOption.APPEND);
        Files.write(Paths.get(etc, "group"), "orvane-grp:x:4000124:\n".getBytes(StandardCharsets.UTF_8),
                StandardOpenOption.APPEND);
        Thread.sleep(1100);
        assertEquals("orvane-new", PosixFiles.facts(file).owner().getName());
        assertEquals("orvane-grp", PosixFiles.facts(file).group().getName());
        assertEquals(4000123, PosixFiles.lookupUser("orvane-new").uid());
        assertEquals(4000124, PosixFiles.lookupGroup("orvane-grp").gid());
    }
}
