package com.tarn.io.file.treetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixChangeWalker;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixWalker;
import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Trees deeper than any stack and than the descriptors a process may hold: a chain of
 * 100,000 directories walked and changed down to its leaf (run with the default thread stack
 * and, by ctest, under a limit of 64 descriptors), a walk that runs out of descriptors, and a
 * directory moved away while the walk had closed the descriptor of its parent.
 */
class DeepTreeTest {
    static final int DEPTH = Integer.getInteger("orvane.test.deep.depth", 100_000);

    @TempDir Path dir;

    /** Removes what java.nio's removal of the temporary directory could not: too deep. */
    @AfterEach
    void removeTrees() throws Exception {
        List<String> command = new ArrayList<>(List.of("rm", "-rf", "--"));
        try (Stream<Path> children = Files.list(dir)) {
            children.forEach(child -> command.add(child.toString()));
        }
        run(command.toArray(new String[0]));
    }

    static void run(String... command) throws Exception {
        Process p = new ProcessBuilder(command).inheritIO().start();
        assertEquals(0, p.waitFor(), String.join(" ", command));
    }

    /** A chain of depth directories "d" in a new directory, "leaf" in the last. */
    Path chain(String name, int depth) throws Exception {
        Path top = Files.createDirectory(dir.resolve(name));
        String helper = System.getProperty("orvane.test.make-chain",
                Paths.get(System.getProperty("orvane.test.build"), "tests/tree/make-chain")
                        .toString());
        run(helper, top.toString(), Integer.toString(depth));
        return top;
    }

    /** The process's limit of open descriptors, from /proc/self/limits. */
    static long descriptorLimit() throws IOException {
        for (String line : Files.readAllLines(Paths.get("/proc/self/limits"))) {
            if (line.startsWith("Max open files")) {
                return Long.parseLong(line.substring(26).trim().split("\\s+")[0]);
            }
        }
        throw new AssertionError("no descriptor limit in /proc/self/limits");
    }

    /** What a walk of the chain met: directories entered and left, the leaf's depth and mode. */
    static final class Seen implements PosixChangeWalker {
        int visited;
        int left;
        int deepest;
        int leafMode = -1;
        int leafDepth = -1;
        int wrongModes;
        final int expectedDirectoryMode;
        final List<String> failures = new ArrayList<>();

        Seen(int expectedDirectoryMode) {
            this.expectedDirectoryMode = expectedDirectoryMode;
        }

        @Override
        public FileVisitResult visit(PosixEntry e) {
            visited++;
            deepest = Math.max(deepest, e.depth());
            if (e.isDirectory()) {
                if (expectedDirectoryMode >= 0
                        && (e.facts().mode() & 07777) != expectedDirectoryMode) {
                    wrongModes++;
                }
            } else {
                leafMode = e.facts().mode() & 07777;
                leafDepth = e.depth();
            }
            return FileVisitResult.CONTINUE;
        }

        @Override
        public FileVisitResult leave(PosixEntry d) throws IOException {
            left++;
            // The directory's operations work in its leave: its parent's descriptor is open.
            d.setOwnerIds(-1, -1);
            return FileVisitResult.CONTINUE;
        }

        @Override
        public FileVisitResult failed(PosixEntry e, IOException failure) {
            failures.add(e.depth() + ": " + failure);
            return FileVisitResult.CONTINUE;
        }

        @Override
        public FileVisitResult changeFailed(PosixEntry e, IOException failure) {
            return failed(e, failure);
        }
    }

    @Test
    void aChainDeeperThanAnyStackIsWalkedAndChangedToItsLeaf() throws Exception {
        long wanted = Long.getLong("orvane.test.deep.descriptors", -1);
        if (wanted > 0) {
            assertEquals(wanted, descriptorLimit(), "the descriptor limit of the run");
        }
        Path top = chain("chain", DEPTH);
        // Each directory's mode as the parent's listing read it: 0755 from make-chain.
        Seen plain = new Seen(0755);
        PosixFiles.walk(top.resolve("d"), plain);
        assertEquals(List.of(), plain.failures);
        assertEquals(DEPTH + 1, plain.visited);
        assertEquals(DEPTH, plain.left);
        assertEquals(DEPTH, plain.leafDepth);
        assertEquals(0, plain.wrongModes);

        // Each directory changed before its entries, in its parent's one call.
        Seen changed = new Seen(-1);
        PosixFiles.walk(top.toString().getBytes(StandardCharsets.UTF_8),
                PosixChange.mode((mode, directory) -> directory ? 0700 : 0600)
                        .visitingEveryEntry(), changed);
        assertEquals(List.of(), changed.failures);
        assertEquals(DEPTH + 2, changed.visited);
        assertEquals(DEPTH + 1, changed.left);
        assertEquals(DEPTH + 1, changed.leafDepth);

        // An ownership change is made after a directory's entries, relative to its
        // parent reopened; every directory is left, and a walk sees the new modes.
        Seen owned = new Seen(0700);
        int uid = (Integer) Files.getAttribute(top, "unix:uid", LinkOption.NOFOLLOW_LINKS);
        int gid = (Integer) Files.getAttribute(top, "unix:gid", LinkOption.NOFOLLOW_LINKS);
        PosixFiles.walk(top, PosixChange.owner(uid, gid).visitingEveryEntry(), owned);
        assertEquals(List.of(), owned.failures);
        assertEquals(DEPTH + 1, owned.left);
        assertEquals(0, owned.wrongModes);
        assertEquals(0600, owned.leafMode);
        assertEquals(DEPTH + 1, owned.leafDepth);
    }

    @Test
    void runningOutOfDescriptorsIsToldForTheDirectoryConcerned() throws Exception {
        assumeTrue(descriptorLimit() <= 4096, "a descriptor limit of at most 4096");
        Path top = Files.createDirectories(dir.resolve("t/a/b"));
        List<FileInputStream> held = new ArrayList<>();
        List<Object> told = new ArrayList<>();
        PosixFiles.walk(top.getParent().getParent(), new PosixWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) {
                if (e.depth() == 1) {
                    // Every descriptor taken, down to the last: entering a must fail.
                    try {
                        for (;;) {
                            held.add(new FileInputStream("/dev/null"));
                        }
                    } catch (IOException full) {
                        // EMFILE.
                    }
                }
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult failed(PosixEntry e, IOException failure) throws IOException {
                for (FileInputStream in : held) {
                    in.close();
                }
                held.clear();
                told.add(new String(e.name(), StandardCharsets.UTF_8));
                told.add(failure instanceof PosixException
                        ? ((PosixException) failure).errnoName() : failure);
                return FileVisitResult.CONTINUE;
            }
        });
        assertEquals(List.of("a", "EMFILE"), told);
    }

    @Test
    void aDirectoryMovedWhileItsParentsDescriptorWasClosedIsNotWalkedOn() throws Exception {
        // start/x holds y, a chain far deeper than the descriptors a walk holds, and
        // directories s0 to s19; outside/ holds directories of the same names. While the walk
        // is at y's bottom, y is moved into outside/: climbing back, ".." of y is outside/,
        // not x, whose descriptor the walk had closed. Walked on there, the walk would enter
        // outside/'s s directories (those after y in x) and change their files.
        Path x = Files.createDirectories(dir.resolve("start/x"));
        Path outside = Files.createDirectory(dir.resolve("outside"));
        for (int i = 0; i < 20; i++) {
            Files.createDirectory(x.resolve("s" + i));
            Path f = Files.write(Files.createDirectory(outside.resolve("s" + i)).resolve("f"),
                    new byte[0]);
            Files.setPosixFilePermissions(f, PosixFilePermissions.fromString("rw-r--r--"));
        }
        Path y = chain("start/x/y", 64);
        Path moved = outside.resolve("y");
        List<String> told = new ArrayList<>();
        List<Integer> left = new ArrayList<>();
        PosixFiles.walk(x.getParent(),
                PosixChange.mode((mode, directory) -> directory ? 0700 : 0600),
                new PosixChangeWalker() {
                    @Override
                    public FileVisitResult visit(PosixEntry e) throws IOException {
                        if (e.depth() == 66) {
                            Files.move(y, moved, StandardCopyOption.ATOMIC_MOVE);
                        }
                        return FileVisitResult.CONTINUE;
                    }

                    @Override
                    public FileVisitResult leave(PosixEntry d) {
                        left.add(d.depth());
                        return FileVisitResult.CONTINUE;
                    }

                    @Override
                    public FileVisitResult failed(PosixEntry e, IOException failure) {
                        told.add(failure.getMessage());
                        return FileVisitResult.CONTINUE;
                    }
                });
        assertEquals(List.of(x + ": replaced by another directory since it was listed"), told);
        for (int i = 0; i < 20; i++) {
            Path f = outside.resolve("s" + i + "/f");
            assertEquals("rw-r--r--",
                    PosixFilePermissions.toString(Files.getPosixFilePermissions(f)), f.toString());
        }
        // The chain below y was left, from its bottom up; x is not, the start is, last.
        assertEquals(64, left.stream().filter(depth -> depth > 2).count(), left.toString());
        assertFalse(left.contains(1), left.toString());
        assertEquals(0, left.get(left.size() - 1));
        assertTrue(Files.isDirectory(moved.resolve("d")));
    }
}
