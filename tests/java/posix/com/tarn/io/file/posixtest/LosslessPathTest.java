package com.tarn.io.file.posixtest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileSystems;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.ProviderMismatchException;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/**
 * Every method of the API that takes or returns a {@link Path}, given Paths that java.nio's own
 * listings make for names whose text is lossy in the file-name encoding, beside look-alikes:
 * {@code caf\xe9} is "caf\uFFFD" in a UTF-8 locale, the text of {@code caf\xef\xbf\xbd} too.
 * Each call must touch the file the Path names (its inode and mode read by bytes), and each
 * Path it returns must name, through java.nio, the file it stands for; relative Paths given
 * give relative Paths back. Runs in the C, C.UTF-8 and an ISO-8859-1 locale.
 */
class LosslessPathTest {
    private static final byte[][] NAMES = {
        {'c', 'a', 'f', (byte) 0xe9},
        {'c', 'a', 'f', (byte) 0xef, (byte) 0xbf, (byte) 0xbd},
    };

    @TempDir Path temp;

    /** One run of a case: the names made in a fresh directory, one of them the real one. */
    final class Run {
        final Path dir;
        final byte[] real;
        final byte[] other;
        final boolean relative;

        Run(Path dir, int real, boolean relative) {
            this.dir = dir;
            this.real = NAMES[real];
            this.other = NAMES[1 - real];
            this.relative = relative;
        }

        /** The directory as the Paths handed to the API are made: relative or absolute. */
        Path base() {
            return relative ? Paths.get("").toAbsolutePath().relativize(dir) : dir;
        }

        /** The real name with suffix, as java.nio's listing of parent (base()) gives it. */
        Path listed(Path parent, String suffix) throws IOException {
            long inode = inode(suffix);
            try (DirectoryStream<Path> entries = Files.newDirectoryStream(parent)) {
                for (Path entry : entries) {
                    if (nioInode(entry) == inode) {
                        return entry;
                    }
                }
            }
            throw new AssertionError("not listed: " + suffix);
        }

        Path listed(String suffix) throws IOException {
            return listed(base(), suffix);
        }

        /** The real name's entry in its directory N-dir: a relative Path of one name. */
        Path inDir(String suffix) throws IOException {
            Path name = listed(listed("-dir"), "-dir/" + suffix).getFileName();
            assertTrue(!name.isAbsolute() && name.getNameCount() == 1);
            return name;
        }

        PosixFacts factsOf(byte[] name, String suffix) throws IOException {
            return PosixFiles.facts(bytes(dir, name, suffix));
        }

        long inode(String suffix) throws IOException {
            return factsOf(real, suffix).inode();
        }

        /** The mode bits of the real name and of its look-alike. */
        void assertModes(int real, int other, String suffix) throws IOException {
            assertEquals(Integer.toOctalString(real),
                    Integer.toOctalString(factsOf(this.real, suffix).mode() & 07777), "real");
            assertEquals(Integer.toOctalString(other),
                    Integer.toOctalString(factsOf(this.other, suffix).mode() & 07777),
                    "look-alike");
        }

        void assertUids(int real, int other, String suffix) throws IOException {
            assertEquals(real, factsOf(this.real, suffix).uid(), "real");
            assertEquals(other, factsOf(this.other, suffix).uid(), "look-alike");
        }

        /** A returned Path: relative as the Path given, naming inode through java.nio. */
        void assertNames(long inode, Path returned) throws IOException {
            assertEquals(relative, !returned.isAbsolute(), returned + " keeps its form");
            assertEquals(inode, nioInode(returned), returned + " names the file");
        }
    }

    interface Case {
        void run(Run run) throws Exception;
    }

    static long nioInode(Path path) throws IOException {
        return (Long) Files.getAttribute(path, "unix:ino", LinkOption.NOFOLLOW_LINKS);
    }

    /** dir/NAME+suffix as bytes; a suffix "-dir/" + more names NAME-dir/NAME + more. */
    static byte[] bytes(Path dir, byte[] name, String suffix) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] head = (dir + "/").getBytes(StandardCharsets.US_ASCII);
        out.write(head, 0, head.length);
        for (String part : suffix.split("/", -1)) {
            if (out.size() > head.length) {
                out.write('/');
            }
            out.write(name, 0, name.length);
            byte[] tail = part.getBytes(StandardCharsets.US_ASCII);
            out.write(tail, 0, tail.length);
        }
        return out.toByteArray();
    }

    /** A Path of exact bytes through java.nio's URI route, to make the fixture with. */
    static Path nio(byte[] absolute) {
        StringBuilder uri = new StringBuilder("file://");
        for (byte b : absolute) {
            uri.append(String.format("%%%02X", b & 0xff));
        }
        return Paths.get(URI.create(uri.toString().replace("%2F", "/")));
    }

    /** For each name: N (0644), N-link (to N), N-dir (0755) holding N (0644) and N-link. */
    static void makeFixture(Path dir) throws IOException {
        for (byte[] name : NAMES) {
            Path file = Files.createFile(nio(bytes(dir, name, "")));
            Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rw-r--r--"));
            Files.createSymbolicLink(nio(bytes(dir, name, "-link")), file.getFileName());
            Path sub = Files.createDirectory(nio(bytes(dir, name, "-dir")));
            Files.setPosixFilePermissions(sub, PosixFilePermissions.fromString("rwxr-xr-x"));
            Path inner = Files.createFile(sub.resolve(file.getFileName()));
            Files.setPosixFilePermissions(inner, PosixFilePermissions.fromString("rw-r--r--"));
            Files.createSymbolicLink(nio(bytes(dir, name, "-dir/-link")), file.getFileName());
        }
    }

    static boolean isRoot() throws IOException {
        return ((Integer) Files.getAttribute(Paths.get("/proc/self"), "unix:uid")) == 0;
    }

    /** Every entry of a walk: the inode of its facts, its path. */
    static final class Seen {
        final List<Long> inodes = new ArrayList<>();
        final List<Path> paths = new ArrayList<>();

        FileVisitResult add(PosixEntry entry) {
            inodes.add(entry.facts().inode());
            paths.add(entry.path());
            return FileVisitResult.CONTINUE;
        }

        /** count entries, each path naming its entry through java.nio, from root when given. */
        void assertNamed(Run run, int count, Path root) throws IOException {
            assertEquals(count, paths.size(), paths::toString);
            for (int i = 0; i < paths.size(); i++) {
                if (root == null) {
                    run.assertNames(inodes.get(i), paths.get(i));
                } else {
                    assertEquals(inodes.get(i), nioInode(root.resolve(paths.get(i))));
                }
            }
        }
    }

    @TestFactory
    Stream<DynamicTest> everyPathMethod() {
        List<Object[]> cases = new ArrayList<>();
        cases.add(new Object[] {"facts", (Case) run ->
                assertEquals(run.inode(""), PosixFiles.facts(run.listed("")).inode())});
        cases.add(new Object[] {"setMode", (Case) run -> {
            PosixFiles.setMode(run.listed(""), 0600);
            run.assertModes(0600, 0644, "");
        } });
        cases.add(new Object[] {"setPermissions", (Case) run -> {
            PosixFiles.setPermissions(run.listed(""), PosixFilePermissions.fromString("rwx------"));
            run.assertModes(0700, 0644, "");
        } });
        cases.add(new Object[] {"setOwner", (Case) run -> {
            assumeTrue(isRoot(), "other owners need root");
            PosixFiles.setOwner(run.listed(""), PosixFiles.lookupUser("65534"));
            run.assertUids(65534, 0, "");
        } });
        cases.add(new Object[] {"setOwnerAndGroup", (Case) run -> {
            assumeTrue(isRoot(), "other owners need root");
            PosixFiles.setOwnerAndGroup(run.listed(""), PosixFiles.lookupUser("65534"),
                    PosixFiles.lookupGroup("65534"));
            run.assertUids(65534, 0, "");
        } });
        cases.add(new Object[] {"readSymbolicLink", (Case) run -> {
            Path link = run.listed("-link");
            assertArrayEquals(run.real, PosixFiles.readSymbolicLinkBytes(link));
            Path target = PosixFiles.readSymbolicLink(link);
            assertEquals(run.inode(""), nioInode(link.resolveSibling(target)));
        } });
        cases.add(new Object[] {"delete and createSymbolicLink", (Case) run -> {
            Path link = run.listed("-link");
            Path target = run.listed("").getFileName();
            PosixFiles.delete(link);
            assertThrows(NoSuchFileException.class, () -> run.factsOf(run.real, "-link"));
            run.factsOf(run.other, "-link");
            PosixFiles.createSymbolicLink(link, target);
            Path stored = Files.readSymbolicLink(link);
            assertEquals(run.inode(""), nioInode(link.resolveSibling(stored)));
            PosixFiles.delete(run.listed(""));
            assertThrows(NoSuchFileException.class, () -> run.factsOf(run.real, ""));
            run.factsOf(run.other, "");
        } });
        cases.add(new Object[] {"view", (Case) run -> {
            Path file = run.listed("");
            PosixFacts facts = (PosixFacts) PosixFiles.view(file).readAttributes();
            assertEquals(run.inode(""), facts.inode());
            PosixFiles.view(file).setPermissions(PosixFilePermissions.fromString("rw-------"));
            run.assertModes(0600, 0644, "");
        } });
        cases.add(new Object[] {"list", (Case) run -> {
            Set<Long> inodes = new HashSet<>();
            for (PosixEntry entry : PosixFiles.list(run.listed("-dir"))) {
                run.assertNames(entry.facts().inode(), entry.path());
                inodes.add(entry.facts().inode());
            }
            assertEquals(new HashSet<>(Arrays.asList(run.inode("-dir/"),
                    run.inode("-dir/-link"))), inodes);
        } });
        cases.add(new Object[] {"walk", (Case) run -> {
            Path start = run.listed("-dir");
            Seen seen = new Seen();
            List<Path> targets = new ArrayList<>();
            PosixFiles.walk(start, entry -> {
                if (entry.facts().isSymbolicLink()) {
                    targets.add(entry.path().resolveSibling(entry.readSymbolicLink()));
                }
                return seen.add(entry);
            });
            seen.assertNamed(run, 3, null);
            assertEquals(run.inode("-dir"), seen.inodes.get(0));
            assertEquals(start, seen.paths.get(0));
            assertEquals(1, targets.size());
            for (Path target : targets) {
                assertEquals(seen.inodes.get(seen.paths.indexOf(target)), nioInode(target));
            }
        } });
        cases.add(new Object[] {"walk with a change", (Case) run -> {
            Seen seen = new Seen();
            PosixFiles.walk(run.listed("-dir"), PosixChange.mode((mode, dir) -> dir ? 0700 : 0600)
                    .visitingEveryEntry(), seen::add);
            seen.assertNamed(run, 3, null);
            run.assertModes(0700, 0755, "-dir");
        } });
        cases.add(new Object[] {"openRoot", (Case) run -> {
            try (PosixRoot root = PosixFiles.openRoot(run.listed("-dir"))) {
                run.assertNames(run.inode("-dir"), root.path());
                Path name = run.inDir("");
                Path link = run.inDir("-link");
                long inner = nioInode(root.path().resolve(name));
                assertEquals(inner, root.facts(name).inode());
                root.setMode(name, 0600);
                assertEquals(0600, root.facts(name).mode() & 07777);
                run.assertModes(0600, 0644, "-dir/");
                root.setPermissions(name, PosixFilePermissions.fromString("rwx------"));
                run.assertModes(0700, 0644, "-dir/");
                assertEquals(inner, nioInode(root.path().resolve(
                        root.readSymbolicLink(link))));
                for (PosixEntry entry : root.list(Paths.get(""))) {
                    assertEquals(entry.facts().inode(),
                            nioInode(root.path().resolve(entry.path())));
                }
                Seen seen = new Seen();
                root.walk(Paths.get(""), seen::add);
                seen.assertNamed(run, 3, root.path());
                root.delete(link);
                root.createSymbolicLink(link, name);
                assertEquals(inner, nioInode(root.path().resolve(
                        Files.readSymbolicLink(root.path().resolve(link)))));
                if (isRoot()) {
                    root.setOwner(name, PosixFiles.lookupUser("65534"));
                    run.assertUids(65534, 0, "-dir/");
                }
                root.delete(name);
                assertThrows(NoSuchFileException.class, () -> run.factsOf(run.real, "-dir/"));
                run.factsOf(run.other, "-dir/");
            }
        } });
        List<DynamicTest> tests = new ArrayList<>();
        for (Object[] entry : cases) {
            for (int real = 0; real < NAMES.length; real++) {
                for (boolean relative : new boolean[] {false, true}) {
                    int which = real;
                    String name = entry[0] + (which == 0 ? " caf\\xe9" : " caf\\xef\\xbf\\xbd")
                            + (relative ? ", relative" : ", absolute");
                    tests.add(DynamicTest.dynamicTest(name, () -> {
                        Path dir = Files.createTempDirectory(temp, "run");
                        makeFixture(dir);
                        ((Case) entry[1]).run(new Run(dir, which, relative));
                    }));
                }
            }
        }
        return tests.stream();
    }

    /** A Path of another provider is refused as java.nio refuses it, target included. */
    @Test
    void pathOfAnotherProvider() throws Exception {
        Path other = FileSystems.getFileSystem(URI.create("jrt:/")).getPath("/modules");
        Path file = Files.createFile(temp.resolve("file"));
        assertThrows(ProviderMismatchException.class, () -> PosixFiles.facts(other));
        assertThrows(ProviderMismatchException.class, () -> PosixFiles.openRoot(other));
        assertThrows(ProviderMismatchException.class,
                () -> PosixFiles.createSymbolicLink(temp.resolve("link"), other));
        assertThrows(ProviderMismatchException.class,
                () -> Files.createSymbolicLink(temp.resolve("link"), other));
        try (PosixRoot root = PosixFiles.openRoot(temp)) {
            assertThrows(ProviderMismatchException.class,
                    () -> root.createSymbolicLink(Paths.get("link"), other));
        }
        assertEquals(nioInode(file), PosixFiles.facts(file).inode());
    }
}
