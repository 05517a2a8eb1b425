package com.tarn.io.file.treetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixChangeWalker;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import com.tarn.io.file.PosixWalker;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.file.FileSystemException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A directory inside the tree exchanged, over and over, with a symbolic link to a directory
 * outside it (renameat2 RENAME_EXCHANGE in a helper process) while walks and every operation
 * of a root run on paths through it: nothing outside the tree changes, and the operations see
 * the link (so the race was run).
 */
class TreeRaceTest {
    /** How long each operation runs against the swapping. */
    static final long MILLIS = Long.getLong("orvane.test.race.millis", 400);

    @TempDir Path dir;
    Path tree;
    Path outside;
    Process swapper;

    @BeforeEach
    void fixture() throws Exception {
        tree = Files.createDirectories(dir.resolve("tree/att"));
        outside = Files.createDirectory(dir.resolve("outside"));
        for (Path top : new Path[] {outside, Files.createDirectory(tree.resolve("d"))}) {
            Files.write(top.resolve("f"), new byte[] {1});
            Files.createSymbolicLink(top.resolve("lnk"), Paths.get("t"));
            Files.createDirectories(top.resolve("sub/deeper"));
            Files.write(top.resolve("sub/deeper/g"), new byte[] {1});
            Files.write(top.resolve("sub/deeper/victim"), new byte[] {1});
        }
        Files.write(outside.resolve("only-outside"), new byte[0]);
        Files.createSymbolicLink(tree.resolve("swap"), outside);
        String helper = System.getProperty("orvane.test.exchange",
                Paths.get(System.getProperty("orvane.test.build"), "tests/tree/exchange-loop")
                        .toString());
        swapper = new ProcessBuilder(helper, tree.resolve("d").toString(),
                tree.resolve("swap").toString()).redirectErrorStream(true).start();
        BufferedReader out = new BufferedReader(new InputStreamReader(swapper.getInputStream()));
        assertEquals("swapping", out.readLine());
    }

    @AfterEach
    void stop() throws Exception {
        swapper.destroy();
        swapper.waitFor();
    }

    interface Attempt {
        void run() throws IOException;
    }

    /** Runs attempt for MILLIS (at least 50 times); the count of attempts that met a link. */
    static int race(Attempt attempt) {
        int loops = 0;
        int metLink = 0;
        long end = System.nanoTime() + MILLIS * 1_000_000;
        while (loops++ < 50 || System.nanoTime() < end) {
            try {
                attempt.run();
            } catch (FileSystemException e) {
                // A change of an entry found swapped since it was listed says so, no errno.
                String name = e instanceof PosixException ? ((PosixException) e).errnoName()
                        : e.getReason();
                if (name.equals("ELOOP") || name.equals("ENOTDIR")) {
                    metLink++;
                } else if (!(e instanceof PosixException)) {
                    assertTrue(name.contains("replaced"), name);
                }
            } catch (IOException e) {
                throw new AssertionError(e);
            }
        }
        return metLink;
    }

    /** A walk that changes every entry it meets and notes what the walker was told. */
    static PosixWalker changing(List<String> reported) {
        return new PosixWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) throws IOException {
                if (e.path().getFileName().toString().equals("only-outside")) {
                    throw new AssertionError("walked outside: " + e.path());
                }
                if (!e.facts().isSymbolicLink()) {
                    e.setMode(0777);
                }
                e.setOwnerIds(e.facts().uid(), e.facts().gid());
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult failed(PosixEntry e, IOException failure) {
                reported.add(e.path() + ": " + (failure instanceof PosixException
                        ? ((PosixException) failure).errnoName() : failure.getMessage()));
                return FileVisitResult.CONTINUE;
            }
        };
    }

    @Test
    void walksNeverLeaveTheTree() throws Exception {
        String before = Snapshot.of(outside);
        List<String> reported = new ArrayList<>();
        race(() -> PosixFiles.walk(tree, changing(reported)));
        try (PosixRoot root = PosixFiles.openRoot(tree.getParent())) {
            race(() -> root.walk(Paths.get("att"), changing(reported)));
        }
        assertEquals(before, Snapshot.of(outside));
        // Every report is of the swapped name, found a link when it was to be entered.
        for (String line : reported) {
            assertTrue(line.matches(".*/(d|swap): (ELOOP|ENOTDIR)")
                    || line.matches(".*(d|swap): .*replaced.*"), line);
        }
    }

    @Test
    void changeWalksNeverLeaveTheTree() throws Exception {
        String before = Snapshot.of(outside);
        int uid = (Integer) Files.getAttribute(outside, "unix:uid");
        int gid = (Integer) Files.getAttribute(outside, "unix:gid");
        PosixChangeWalker walker = new PosixChangeWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) {
                if (e.path().getFileName().toString().equals("only-outside")) {
                    throw new AssertionError("walked outside: " + e.path());
                }
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult failed(PosixEntry e, IOException failure) {
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult changeFailed(PosixEntry e, IOException failure) {
                return FileVisitResult.CONTINUE;
            }
        };
        // Every entry told or not: the ownership change reads the status of directories only.
        for (PosixChange change : new PosixChange[] {PosixChange.mode((m, d) -> 0777),
                PosixChange.owner(uid, gid), PosixChange.owner(uid, gid).visitingEveryEntry()}) {
            race(() -> PosixFiles.walk(tree, change, walker));
        }
        assertEquals(before, Snapshot.of(outside));
    }

    @Test
    void rootOperationsNeverLeaveTheRoot() throws Exception {
        String before = Snapshot.of(outside);
        List<String> quiet = new ArrayList<>();
        try (PosixRoot root = PosixFiles.openRoot(tree.getParent())) {
            Map<String, TreeTest.RootCall> calls = TreeTest.rootCalls();
            calls.put("delete", (r, p) -> {
                // The name outside too holds a file; the one inside is made again each time.
                Path victim = p.resolveSibling("victim");
                try {
                    r.createSymbolicLink(victim, Paths.get("t"));
                } catch (FileSystemException e) {
                    // already there, or the link met
                }
                r.delete(victim);
            });
            calls.put("createSymbolicLink", (r, p) -> {
                r.createSymbolicLink(p.resolveSibling("new"), Paths.get("t"));
                r.delete(p.resolveSibling("new"));
            });
            calls.put("list", (r, p) -> {
                for (PosixEntry e : r.list(p.getParent())) {
                    assertTrue(!e.path().endsWith("only-outside"), "listed outside: " + e.path());
                }
            });
            for (Map.Entry<String, TreeTest.RootCall> call : calls.entrySet()) {
                String name = call.getKey();
                Path target = Paths.get(name.equals("readSymbolicLink") ? "att/d/lnk"
                        : name.equals("walk") ? "att/d/sub" : "att/d/sub/deeper/g");
                if (race(() -> call.getValue().call(root, target)) == 0) {
                    quiet.add(name);
                }
            }
        }
        assertEquals(before, Snapshot.of(outside));
        assertEquals(List.of(), quiet, "calls that never met the link: the race did not run");
    }

    @Test
    void dotDotThatStaysInsideWorksWhileRenamesRun() throws Exception {
        // The kernel's resolution beneath a directory answers EAGAIN for ".." while renames
        // run anywhere on the system; a path that stays inside must still be served.
        try (PosixRoot root = PosixFiles.openRoot(tree.getParent())) {
            long end = System.nanoTime() + MILLIS * 1_000_000;
            for (int i = 0; i < 200 || System.nanoTime() < end; i++) {
                assertTrue(root.facts(Paths.get("att/../att/.")).isDirectory());
            }
        }
    }
}
