package com.tarn.io.file.treetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixChangeWalker;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixWalker;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.UncheckedIOException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A change of an entry reaches the file that was listed, with the set-id bits that file has
 * at the moment of the change: as root, on files of user 65534.
 */
class EntryChangeTest {
    static final int NOBODY = 65534;
    /** How long root's change walks run against the exchanges. */
    static final long MILLIS = Long.getLong("orvane.test.race.millis", 1000);

    @TempDir Path dir;

    static int mode(Path file) throws IOException {
        return PosixFiles.facts(file).mode() & 07777;
    }

    @Test
    void chownThenChmodNeverRestoresClearedSetIdBits() throws Exception {
        assumeTrue(TreeTest.root(), "needs root to give a file to another user");
        Path tool = Files.write(dir.resolve("tool"), new byte[] {1});
        Files.setAttribute(tool, "unix:uid", NOBODY);
        PosixFiles.setMode(tool, 04755);
        PosixFiles.walk(dir, new PosixWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) throws IOException {
                if (e.depth() == 1) {
                    assertEquals(04755, e.facts().mode() & 07777, "the listing's mode");
                    e.setOwnerAndGroup(PosixFiles.lookupUser("0"), PosixFiles.lookupGroup("0"));
                    e.setPermissions(PosixFilePermissions.fromString("rwxr-xr-x"));
                }
                return FileVisitResult.CONTINUE;
            }
        });
        PosixFacts after = PosixFiles.facts(tool);
        assertEquals("0755 0:0", String.format("%04o %d:%d", after.mode() & 07777, after.uid(),
                after.gid()));
    }

    /**
     * A change walk's mode is computed from the mode the file has when it is changed: here the
     * file is given to root (the kernel clears its set-uid bit) after the listing read 04755
     * and before the change, from inside the rule, which the walk asks between the two.
     */
    @Test
    void changeWalksComputeTheModeFromTheFileAsItIs() throws Exception {
        assumeTrue(TreeTest.root(), "needs root to give a file to another user");
        Path tool = Files.write(dir.resolve("tool"), new byte[] {1});
        Files.setAttribute(tool, "unix:uid", NOBODY);
        PosixFiles.setMode(tool, 04755);
        List<String> asked = new ArrayList<>();
        // chmod -R g+w, and a chown of the file as the listing's mode is first met.
        PosixFiles.walk(dir, PosixChange.mode((m, d) -> {
            asked.add(String.format("%04o", m));
            if (m == 04755) {
                try {
                    Files.setAttribute(tool, "unix:uid", 0);
                } catch (IOException e) {
                    throw new UncheckedIOException(e);
                }
            }
            return m | 0020;
        }), e -> FileVisitResult.CONTINUE);
        PosixFacts after = PosixFiles.facts(tool);
        assertEquals("0775 0", String.format("%04o %d", after.mode() & 07777, after.uid()));
        assertTrue(asked.contains("4755") && asked.contains("0755"), asked.toString());
    }

    /**
     * User 65534 exchanges, over and over, x (root's 0644 file) and y (its own 0600 file) in
     * a directory of its own, while root's change walks turn 0644 into 0755 and back: a mode
     * computed from one file's listing never reaches the other, and the walker hears of the
     * swaps.
     */
    @Test
    void exchangedEntriesAreReportedNeverChanged() throws Exception {
        assumeTrue(TreeTest.root(), "needs root and a second user");
        Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwxr-xr-x"));
        Path helper = Files.copy(Paths.get(System.getProperty("orvane.test.exchange")),
                dir.resolve("exchange-loop"), StandardCopyOption.COPY_ATTRIBUTES);
        Path att = Files.createDirectory(dir.resolve("att"));
        Path x = Files.write(att.resolve("x"), new byte[] {1});
        Path y = Files.write(att.resolve("y"), new byte[] {2});
        PosixFiles.setMode(x, 0644);
        PosixFiles.setMode(y, 0600);
        Files.setAttribute(y, "unix:uid", NOBODY);
        Files.setAttribute(att, "unix:uid", NOBODY);
        PosixFiles.setMode(att, 0700);
        Process attacker = new ProcessBuilder("setpriv", "--reuid=" + NOBODY,
                "--regid=" + NOBODY, "--clear-groups", helper.toString(), x.toString(),
                y.toString()).redirectErrorStream(true).start();
        AtomicInteger swaps = new AtomicInteger();
        PosixChangeWalker walker = new PosixChangeWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) {
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult changeFailed(PosixEntry e, IOException failure) {
                assertTrue(!(failure instanceof PosixException)
                        && failure.getMessage().contains("replaced"), failure.toString());
                swaps.incrementAndGet();
                return FileVisitResult.CONTINUE;
            }
        };
        // Root's files flip between 0644 and 0755; 0600 and 0700 are left as they are.
        PosixChange flip = PosixChange.mode((m, d) -> m == 0644 ? 0755 : m == 0755 ? 0644 : m);
        int walks = 0;
        try {
            BufferedReader out = new BufferedReader(
                    new InputStreamReader(attacker.getInputStream()));
            assertEquals("swapping", out.readLine());
            long end = System.nanoTime() + MILLIS * 1_000_000;
            while (walks < 50 || System.nanoTime() < end) {
                PosixFiles.walk(att, flip, walker);
                walks++;
                for (Path name : new Path[] {x, y}) {
                    PosixFacts facts = PosixFiles.facts(name);
                    int mode = facts.mode() & 07777;
                    if (facts.uid() == NOBODY) {
                        assertEquals(0600, mode, "the attacker's file after walk " + walks);
                    } else {
                        assertNotEquals(0600, mode, "root's file after walk " + walks);
                    }
                }
            }
        } finally {
            attacker.destroy();
            attacker.waitFor();
        }
        assertTrue(swaps.get() > 0, "no swap reported in " + walks + " walks");
    }
}
