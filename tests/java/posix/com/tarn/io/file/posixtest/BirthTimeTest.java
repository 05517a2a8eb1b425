package com.tarn.io.file.posixtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;

import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFileAttributeView;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The birth time of the facts of a path, of a root's paths and of listed and walked entries
 * against stat(1)'s {@code %W} and {@code %w}, and creationTime against java.nio's. Run as
 * well where statx is refused ({@code without-syscalls statx}, ORVANE_STATX_BLOCKED set): there
 * stat(1) reads no birth time either, the facts must have none, their creationTime is the
 * modification time, and every other fact is java.nio's still.
 */
class BirthTimeTest {
    private static final boolean STATX_BLOCKED = System.getenv("ORVANE_STATX_BLOCKED") != null;
    // 2001-02-03 04:05:06.789: a modification time that no birth time here can equal.
    private static final String OLD = "@981173106.789";

    @TempDir Path dir;

    /** stat(1)'s birth time of path itself, empty where it reads none. */
    private static Optional<FileTime> statBirth(Path path) throws Exception {
        ProcessBuilder stat = new ProcessBuilder("stat", "-c", "%W %w", path.toString());
        stat.environment().put("TZ", "UTC");
        Process process = stat.start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8)
                .trim();
        assertEquals(0, process.waitFor(), out);
        String[] fields = out.split(" ");
        if (fields[1].equals("-")) {
            return Optional.empty();
        }
        // %w: "2027-01-04 21:18:19.482146098 +0000"; %W its whole seconds.
        String clock = fields[2];
        int nanos = Integer.parseInt(clock.substring(clock.indexOf('.') + 1));
        return Optional.of(FileTime.from(Instant.ofEpochSecond(Long.parseLong(fields[0]), nanos)));
    }

    private static void run(String... command) throws Exception {
        assertEquals(0, new ProcessBuilder(command).inheritIO().start().waitFor(),
                String.join(" ", command));
    }

    /** dir/file, dir/link (to "file") and dir/sub/inner, all modified in 2001. */
    private static List<Path> fixture(Path top) throws Exception {
        Path file = Files.write(top.resolve("file"), new byte[] {1});
        Path link = Files.createSymbolicLink(top.resolve("link"), Path.of("file"));
        Path sub = Files.createDirectory(top.resolve("sub"));
        Path inner = Files.createFile(sub.resolve("inner"));
        run("touch", "-h", "-d", OLD, file.toString(), link.toString(), inner.toString(),
                sub.toString());
        return List.of(file, link, sub, inner);
    }

    /** The facts of path against stat(1), java.nio's creationTime and its other facts. */
    private static void check(Path path, PosixFacts facts) throws Exception {
        String where = path.toString();
        Optional<FileTime> birth = statBirth(path);
        assertEquals(birth, facts.birthTime(), where);
        BasicFileAttributes nio =
                Files.readAttributes(path, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        assertEquals(nio.creationTime(), facts.creationTime(), where);
        assertEquals(birth.orElse(facts.lastModifiedTime()), facts.creationTime(), where);
        PosixFactsTest.assertSameFacts(path, facts);
        if (STATX_BLOCKED) {
            assertFalse(facts.birthTime().isPresent(), where);
        }
    }

    @Test
    void factsOfPathsHaveTheBirthTimeStatReads() throws Exception {
        List<Path> paths = new ArrayList<>(fixture(dir));
        paths.add(dir);
        paths.add(Path.of("/sys/kernel"));  // sysfs keeps no birth times
        paths.add(Path.of("/dev/null"));
        Path shm = Path.of("/dev/shm");
        Path tmpfs = null;
        if (Files.isDirectory(shm) && Files.isWritable(shm)) {
            tmpfs = Files.createTempDirectory(shm, "orvane-birth");
            paths.addAll(fixture(tmpfs));
        }
        try {
            for (Path path : paths) {
                check(path, PosixFiles.facts(path));
                // The view's attributes too, against java.nio's NOFOLLOW view.
                PosixFileAttributeView nio = Files.getFileAttributeView(path,
                        PosixFileAttributeView.class, LinkOption.NOFOLLOW_LINKS);
                assertEquals(nio.readAttributes().creationTime(),
                        PosixFiles.view(path).readAttributes().creationTime(), path.toString());
            }
            if (!STATX_BLOCKED && statBirth(dir.resolve("file")).isPresent()) {
                // The fixture tells the birth time from the modification time.
                PosixFacts facts = PosixFiles.facts(dir.resolve("file"));
                assertNotEquals(facts.lastModifiedTime(), facts.creationTime());
            }
            assertFalse(PosixFiles.facts(Path.of("/sys/kernel")).birthTime().isPresent());
        } finally {
            if (tmpfs != null) {
                run("rm", "-rf", tmpfs.toString());
            }
        }
    }

    @Test
    void listedWalkedAndRootEntriesHaveItToo() throws Exception {
        List<Path> paths = fixture(dir);
        int[] seen = {0};
        for (PosixEntry entry : PosixFiles.list(dir)) {
            check(entry.path(), entry.facts());
            seen[0]++;
        }
        PosixFiles.walk(dir, entry -> {
            try {
                check(entry.path(), entry.facts());
            } catch (IOException e) {
                throw e;
            } catch (Exception e) {
                throw new AssertionError(e);
            }
            seen[0]++;
            return FileVisitResult.CONTINUE;
        });
        try (PosixRoot root = PosixFiles.openRoot(dir)) {
            for (Path path : paths) {
                check(path, root.facts(dir.relativize(path)));
            }
            for (PosixEntry entry : root.list(new byte[0])) {
                check(dir.resolve(entry.path()), entry.facts());
                seen[0]++;
            }
            // The empty path is the root itself, as java.nio reads the empty path as the
            // directory it is resolved against, and as the listing of the empty path lists it.
            PosixFacts self = root.facts(new byte[0]);
            check(dir, self);
            assertEquals(PosixFiles.facts(dir).fileKey(), self.fileKey());
            assertEquals(root.facts(Path.of("")).fileKey(), self.fileKey());
        }
        // 3 listed, the start and its 4 below walked, 3 listed in the root.
        assertEquals(3 + 5 + 3, seen[0]);
    }
}
