package com.tarn.io.file.treetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixChangeWalker;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.ClosedDirectoryStreamException;
import java.nio.file.DirectoryIteratorException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.NotDirectoryException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Iterator;
import java.util.List;
import java.util.NoSuchElementException;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Directory streams read in batches against find(1), java.nio's DirectoryStream contract, a
 * directory of 200,000 entries walked, streamed and changed in a 16 MiB heap, and the walk's
 * answers to a skipped start and to a walker that answers null.
 */
class DirectoryStreamTest {
    /** More entries than one batch of a stream holds (256), so that batches are reused. */
    static final int FILES = 700;

    @TempDir Path dir;
    Path wide;

    static boolean root() {
        return "root".equals(System.getProperty("user.name"));
    }

    static void run(String... command) throws Exception {
        Process p = new ProcessBuilder(command).inheritIO().start();
        assertEquals(0, p.waitFor(), String.join(" ", command));
    }

    static String latin1(byte[] b) {
        return new String(b, StandardCharsets.ISO_8859_1);
    }

    /** wide/: FILES files, a directory, links, a fifo, and names invalid in UTF-8. */
    @BeforeEach
    void fixture() throws Exception {
        wide = Files.createDirectory(dir.resolve("wide"));
        run("sh", "-c", "cd '" + wide + "' && i=0 && while [ $i -lt " + FILES + " ]; do "
                + ": >f$i; i=$((i + 1)); done && mkdir d \"$(printf 'caf\\351')\" && "
                + "ln -s f0 l && ln -s nowhere \"$(printf 'l\\377')\" && mkfifo p && "
                + ": >\"$(printf '\\377')\"");
    }

    /** find's name and type letter of every entry of dir, sorted. */
    static List<String> find(Path dir) throws Exception {
        Process p = new ProcessBuilder("find", ".", "-mindepth", "1", "-maxdepth", "1",
                "-printf", "%f/%y\\0").directory(dir.toFile()).start();
        byte[] out = p.getInputStream().readAllBytes();
        assertEquals(0, p.waitFor());
        List<String> entries = new ArrayList<>();
        Collections.addAll(entries, latin1(out).split("\0"));
        Collections.sort(entries);
        return entries;
    }

    static String type(int mode) {
        switch (mode & 0170000) {
            case 0100000: return "f";
            case 0040000: return "d";
            case 0120000: return "l";
            case 0010000: return "p";
            case 0140000: return "s";
            case 0020000: return "c";
            default: return "b";
        }
    }

    interface Opener {
        DirectoryStream<PosixEntry> open(PosixRoot root) throws IOException;
    }

    /**
     * Every way to open a stream gives what find gives, names invalid in UTF-8 included; the
     * entries of the first batches keep their names and facts after later batches were read
     * over them, and name their files.
     */
    @Test
    void streamsGiveWhatFindGives() throws Exception {
        List<String> expected = find(wide);
        byte[] bytes = wide.toString().getBytes(StandardCharsets.UTF_8);
        Opener[] openers = {
                r -> PosixFiles.newDirectoryStream(wide),
                r -> PosixFiles.newDirectoryStream(bytes),
                r -> r.newDirectoryStream(new byte[0]),
                r -> r.newDirectoryStream(Paths.get(".")),
        };
        try (PosixRoot root = PosixFiles.openRoot(wide)) {
            for (Opener opener : openers) {
                List<PosixEntry> kept = new ArrayList<>();
                List<String> got = new ArrayList<>();
                try (DirectoryStream<PosixEntry> stream = opener.open(root)) {
                    for (PosixEntry e : stream) {
                        kept.add(e);
                    }
                    for (PosixEntry e : kept) {
                        got.add(latin1(e.name()) + "/" + type(e.facts().mode()));
                        assertEquals(1, e.depth());
                        // The entry's facts are those of its own file (its inode by name).
                        assertEquals(root.facts(e.name()).inode(), e.facts().inode());
                    }
                }
                Collections.sort(got);
                assertEquals(expected, got);
            }
        }
        assertEquals(expected.size(), PosixFiles.list(wide).size());
    }

    /** java.nio's DirectoryStream contract, and a filter. */
    @Test
    void streamsKeepTheDirectoryStreamContract() throws Exception {
        DirectoryStream<PosixEntry> stream = PosixFiles.newDirectoryStream(wide);
        Iterator<PosixEntry> it = stream.iterator();
        assertThrows(IllegalStateException.class, stream::iterator, "one iterator");
        PosixEntry first = it.next();
        assertThrows(UnsupportedOperationException.class, it::remove);
        first.facts();
        stream.close();
        stream.close();
        assertThrows(ClosedDirectoryStreamException.class, () -> first.setMode(0644),
                "an entry's operations end with its stream");
        // Entries read ahead may still come; then the iterator ends as at the end.
        int after = 0;
        while (it.hasNext()) {
            it.next();
            after++;
        }
        assertTrue(after < 256, "no batch read after close: " + after);
        assertThrows(NoSuchElementException.class, it::next);
        assertThrows(IllegalStateException.class, stream::iterator, "closed");

        DirectoryStream<PosixEntry> closedFirst = PosixFiles.newDirectoryStream(wide);
        closedFirst.close();
        assertThrows(IllegalStateException.class, closedFirst::iterator);

        List<String> tens = new ArrayList<>();
        try (DirectoryStream<PosixEntry> s = PosixFiles.newDirectoryStream(wide,
                e -> latin1(e.name()).matches("f1[0-9]"))) {
            s.forEach(e -> tens.add(latin1(e.name())));
        }
        Collections.sort(tens);
        assertEquals(List.of("f10", "f11", "f12", "f13", "f14", "f15", "f16", "f17", "f18",
                "f19"), tens);
        try (DirectoryStream<PosixEntry> s = PosixFiles.newDirectoryStream(wide, e -> {
            throw new IOException("filter");
        })) {
            DirectoryIteratorException e =
                    assertThrows(DirectoryIteratorException.class, () -> s.iterator().hasNext());
            assertEquals("filter", e.getCause().getMessage());
        }
        assertThrows(NotDirectoryException.class,
                () -> PosixFiles.newDirectoryStream(wide.resolve("f0")));
        assertThrows(NoSuchFileException.class,
                () -> PosixFiles.newDirectoryStream(wide.resolve("nothing")));
    }

    /**
     * A directory of 200,000 entries walked, streamed and changed by a JVM with a 16 MiB heap
     * (a listing read whole took 29 MB of records), on tmpfs.
     */
    @Test
    void aDirectoryOf200000EntriesInA16MiBHeap() throws Exception {
        Path shm = Paths.get("/dev/shm");
        Path base = Files.isDirectory(shm) && Files.isWritable(shm) ? shm : dir;
        Path big = Files.createTempDirectory(base, "orvane-big");
        try {
            for (int i = 0; i < BigDirectory.ENTRIES; i++) {
                Files.createFile(big.resolve(BigDirectory.name(i)));
            }
            List<String> command = new ArrayList<>();
            command.add(ProcessHandle.current().info().command().orElse("java"));
            command.add("-Xmx16m");
            if (Runtime.version().feature() >= 22) {
                command.add("--enable-native-access=ALL-UNNAMED");
            }
            command.add("-cp");
            command.add(jarOf(BigDirectory.class) + ":" + jarOf(PosixFiles.class));
            command.add(BigDirectory.class.getName());
            command.add(big.toString());
            Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
            String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            assertTrue(p.waitFor(120, TimeUnit.SECONDS));
            assertEquals(0, p.exitValue(), out);
            assertTrue(out.contains("walked 200001, streamed 200000, changed 200001, "
                    + "modes 200000"), out);
        } finally {
            run("rm", "-rf", big.toString());
        }
    }

    static String jarOf(Class<?> c) throws Exception {
        return Paths.get(c.getProtectionDomain().getCodeSource().getLocation().toURI())
                .toString();
    }

    /**
     * A change walk whose walker skips the start's subtree changes the start alone, as a
     * directory below it: a change after the entries is still made, then left.
     */
    @Test
    void aSkippedStartOfAChangeWalkChangesTheStartAlone() throws Exception {
        int uid = root() ? 65534 : -1;
        PosixChange[] changes = {
            PosixChange.owner(uid, -1).visitingEveryEntry(),
            PosixChange.owner(uid, -1),
            PosixChange.mode((mode, directory) -> 0700).visitingEveryEntry(),
        };
        Path small = Files.createDirectories(dir.resolve("small/sub"));
        Files.createFile(small.resolve("file"));
        for (int i = 0; i < changes.length; i++) {
            PosixChange change = changes[i];
            boolean ownerChange = i < 2;
            run("chmod", "-R", "0755", dir.resolve("small").toString());
            List<String> told = new ArrayList<>();
            PosixFiles.walk(dir.resolve("small"), change, new PosixChangeWalker() {
                @Override
                public FileVisitResult visit(PosixEntry e) {
                    told.add("visit " + e.path().getFileName());
                    return FileVisitResult.SKIP_SUBTREE;
                }

                @Override
                public FileVisitResult leave(PosixEntry e) {
                    told.add("leave " + e.path().getFileName());
                    return FileVisitResult.CONTINUE;
                }
            });
            assertEquals(ownerChange ? List.of("visit small", "leave small")
                    : List.of("visit small"), told, "only the start");
            PosixFiles.walk(dir.resolve("small"), e -> {
                boolean start = e.depth() == 0;
                if (ownerChange && root()) {
                    assertEquals(start ? 65534 : 0, e.facts().uid(), e.path().toString());
                }
                if (!ownerChange) {
                    assertEquals(start ? 0700 : 0755, e.facts().mode() & 07777,
                            e.path().toString());
                }
                return FileVisitResult.CONTINUE;
            });
            if (root()) {
                run("chown", "-R", "0", dir.resolve("small").toString());
            }
        }
    }

    interface Walk {
        void walk(Path start) throws IOException;
    }

    /** A walker's null answer, from any of its methods, throws as java.nio's walks do. */
    @Test
    void aNullAnswerThrowsNullPointerException() throws Exception {
        Path tree = Files.createDirectories(dir.resolve("t/sub"));
        Path top = dir.resolve("t");
        Files.createFile(top.resolve("file"));
        Walk[] walks = {
                start -> PosixFiles.walk(start, e -> null),
                start -> PosixFiles.walk(start, e -> e.depth() == 0 ? FileVisitResult.CONTINUE
                        : null),
                start -> PosixFiles.walk(start, new com.tarn.io.file.PosixWalker() {
                    @Override
                    public FileVisitResult visit(PosixEntry e) {
                        return FileVisitResult.CONTINUE;
                    }

                    @Override
                    public FileVisitResult leave(PosixEntry e) {
                        return null;
                    }
                }),
                // The directory removed while visited cannot be entered: failed.
                start -> PosixFiles.walk(start, new com.tarn.io.file.PosixWalker() {
                    @Override
                    public FileVisitResult visit(PosixEntry e) throws IOException {
                        if (e.depth() == 1 && e.isDirectory()) {
                            e.delete();
                        }
                        return FileVisitResult.CONTINUE;
                    }

                    @Override
                    public FileVisitResult failed(PosixEntry e, IOException failure) {
                        return null;
                    }
                }),
                // The directory removed while visited cannot be changed after its entries.
                start -> PosixFiles.walk(start, PosixChange.owner(-1, -1), new PosixChangeWalker() {
                    @Override
                    public FileVisitResult visit(PosixEntry e) throws IOException {
                        if (e.depth() == 1 && e.isDirectory()) {
                            e.delete();
                            return FileVisitResult.SKIP_SUBTREE;
                        }
                        return FileVisitResult.CONTINUE;
                    }

                    @Override
                    public FileVisitResult changeFailed(PosixEntry e, IOException failure) {
                        return null;
                    }
                }),
        };
        for (int i = 0; i < walks.length; i++) {
            Files.createDirectories(tree);
            Walk walk = walks[i];
            NullPointerException e = assertThrows(NullPointerException.class,
                    () -> walk.walk(top), "walk " + i);
            assertFalse(e.getMessage() == null || e.getMessage().isEmpty());
        }
    }
}
