package com.tarn.io.file.metatest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.io.file.FileCapabilities;
import com.tarn.io.file.InodeFlag;
import com.tarn.io.file.PathEscapeException;
import com.tarn.io.file.PosixAcl;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.EnumSet;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * copyMetadata and the refusals of the ACL, capability and flag API, on a fresh ext4 file
 * system and a tmpfs (tests/metadata/meta-mounts.sh), every fact read back through Debian's
 * getfacl, getfattr, getcap, lsattr and coreutils' stat.
 */
class MetadataTest {
    private static final Path EXT4 = Paths.get(System.getenv("ORVANE_TEST_EXT4"));
    private static final Path TMPFS = Paths.get(System.getenv("ORVANE_TEST_TMPFS"));
    private Path dir;
    private Path tmp;

    @BeforeEach
    void makeDirs() throws Exception {
        dir = Files.createTempDirectory(EXT4, "copy");
        tmp = Files.createTempDirectory(TMPFS, "copy");
    }

    @AfterEach
    void clearFlags() throws Exception {
        run("chattr", "-R", "-i", dir.toString());
    }

    /** What a command prints on standard output (and error), "# file:" lines left out. */
    static String run(String... command) throws Exception {
        Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
        String text = new String(readAll(p), StandardCharsets.UTF_8);
        p.waitFor();
        return text.replaceAll("(?m)^# file: .*\n", "");
    }

    private static byte[] readAll(Process p) throws IOException {
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        byte[] buffer = new byte[8192];
        for (int n; (n = p.getInputStream().read(buffer)) > 0; ) {
            out.write(buffer, 0, n);
        }
        return out.toByteArray();
    }

    /** Every fact of a file as Debian's tools and stat show it, its name left out. */
    static String facts(Path file) throws Exception {
        String f = file.toString();
        String flags = run("lsattr", "-d", f);
        return run("stat", "-c", "%a %u %g %x %y", f) + run("getfacl", "-p", f)
                + run("getfattr", "-d", "-m", "-", f) + run("getcap", f).replace(f, "")
                + flags.substring(0, flags.indexOf(' '));
    }

    @Test
    void copyCarriesEveryFactOfAFileAndADirectory() throws Exception {
        Path file = dir.resolve("prog");
        Files.write(file, new byte[] {1});
        Path sub = Files.createDirectory(dir.resolve("sub"));
        for (Path p : Arrays.asList(file, sub)) {
            run("chown", "65534:65534", p.toString());
            PosixFiles.setAcl(p, PosixAcl.parse("u::rwx,u:daemon:rw,g::r,g:daemon:x,o::r"));
            PosixFiles.setXattr(p, "user.note", "copied".getBytes(StandardCharsets.UTF_8));
            PosixFiles.setXattr(p, "trusted.mark", new byte[] {0, 1, 2});
            run("touch", "-d", "2001-02-03 04:05:06.123456789", p.toString());
        }
        PosixFiles.setDefaultAcl(sub, PosixAcl.parse("u::rwx,g::rx,o::-,g:daemon:rwx"));
        PosixFiles.setMode(file, 06754);
        PosixFiles.setCapabilities(file, FileCapabilities.parse("cap_net_raw,cap_chown+ep"));
        PosixFiles.setInodeFlags(file, EnumSet.of(InodeFlag.NO_DUMP, InodeFlag.NO_ATIME,
                InodeFlag.EXTENTS, InodeFlag.IMMUTABLE));
        PosixFiles.setMode(sub, 03770);
        PosixFiles.setInodeFlags(sub, EnumSet.of(InodeFlag.SYNCHRONOUS_DIRECTORY_UPDATES,
                InodeFlag.EXTENTS));
        for (Path from : Arrays.asList(file, sub)) {
            Path to = dir.resolve(from.getFileName() + ".copy");
            if (Files.isDirectory(from)) {
                Files.createDirectory(to);
            } else {
                Files.write(to, new byte[] {1});
            }
            assertEquals(new ArrayList<IOException>(), PosixFiles.copyMetadata(from, to));
            assertEquals(facts(from), facts(to), from.toString());
        }
        assertTrue(facts(file).contains("cap_chown,cap_net_raw=ep"), facts(file));
    }

    @Test
    void copyReportsWhatTheTargetCannotKeepAndCopiesTheRest() throws Exception {
        Path from = dir.resolve("f");
        Files.write(from, new byte[0]);
        PosixFiles.setXattr(from, "user.note", new byte[] {'x'});
        PosixFiles.setInodeFlags(from, EnumSet.of(InodeFlag.SYNCHRONOUS_UPDATES,
                InodeFlag.EXTENTS));
        Path to = tmp.resolve("f");
        Files.write(to, new byte[0]);
        List<IOException> problems = PosixFiles.copyMetadata(from, to);
        assertEquals(1, problems.size(), problems.toString());
        FileSystemException e = (FileSystemException) problems.get(0);
        assertEquals(to.toString(), e.getFile());
        assertTrue(e.getReason().contains("flags +S"), e.getReason());
        assertEquals("x", new String(PosixFiles.getXattr(to, "user.note"),
                StandardCharsets.US_ASCII));
    }

    @Test
    void parseRefusesNamingTheOffendingPart() {
        String[][] cases = {
            {"u::rw,u:daemon:rwq,g::r,o::-", "'q' is no permission"},
            {"u::rw,u:no-such-user-here:r,g::r,o::-", "no user named \"no-such-user-here\""},
            {"u::rw,x::r", "unknown tag \"x\""},
            {"u::rw,u::r", "duplicate entry"},
        };
        for (String[] c : cases) {
            IllegalArgumentException e =
                    assertThrows(IllegalArgumentException.class, () -> PosixAcl.parse(c[0]));
            assertTrue(e.getMessage().contains(c[1]), e.getMessage());
        }
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> FileCapabilities.parse("cap_chown,cap_no_such+ep"));
        assertTrue(e.getMessage().contains("\"cap_no_such\""), e.getMessage());
    }

    interface Change {
        void apply(Path file) throws IOException;
    }

    static Stream<Arguments> refusals() {
        return Stream.of(
                Arguments.of("an ACL without a group entry", (Change) f -> PosixFiles.setAcl(f,
                        PosixAcl.parse("u::rw,o::r")), "without a group:: entry", "EINVAL"),
                Arguments.of("a flag ext4 does not keep", (Change) f -> PosixFiles.setInodeFlags(f,
                        EnumSet.of(InodeFlag.EXTENTS, InodeFlag.NO_COPY_ON_WRITE)), "flags +C",
                        "EOPNOTSUPP"),
                Arguments.of("capabilities a file cannot hold", (Change) f ->
                        PosixFiles.setCapabilities(f, FileCapabilities.parse("cap_chown+e")),
                        "effective set", "EINVAL"),
                Arguments.of("a missing attribute", (Change) f -> PosixFiles.getXattr(f,
                        "user.none"), "attribute user.none", "ENODATA"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusals")
    void refusalNamesTheFileAndPartAndChangesNothing(String what, Change change, String part,
            String errno) throws Exception {
        Path file = dir.resolve("r");
        Files.write(file, new byte[0]);
        PosixFiles.setAcl(file, PosixAcl.parse("u::rw,u:daemon:r,g::r,o::-"));
        String before = facts(file);
        FileSystemException e = assertThrows(FileSystemException.class, () -> change.apply(file));
        assertEquals(file.toString(), e.getFile());
        assertTrue(e.getReason().contains(part), e.getReason());
        assertEquals(errno, ((PosixException) e).errnoName());
        assertEquals(before, facts(file));
    }

    @Test
    void flagsOfALinkOrADeviceAreRefusedWithoutOpeningIt() throws Exception {
        Path link = Files.createSymbolicLink(dir.resolve("link"), Paths.get("/dev/null"));
        for (Path p : Arrays.asList(link, Paths.get("/dev/null"))) {
            FileSystemException e =
                    assertThrows(FileSystemException.class, () -> PosixFiles.inodeFlags(p));
            assertEquals("EOPNOTSUPP", ((PosixException) e).errnoName());
            assertTrue(e.getReason().contains(p == link ? "a symbolic link has no inode flags"
                    : "a character device has no inode flags"), e.getReason());
        }
    }

    @Test
    void entriesReadAndWriteByNameInTheirDirectoryNeverThroughALink() throws Exception {
        Path file = dir.resolve("f");
        Files.write(file, new byte[0]);
        PosixFiles.setAcl(file, PosixAcl.parse("u::rw,u:daemon:r,g::r,o::-"));
        PosixFiles.setXattr(file, "user.target", new byte[] {1});
        Path link = Files.createSymbolicLink(dir.resolve("link"), Paths.get("f"));
        run("setfattr", "-h", "-n", "trusted.own", "-v", "1", link.toString());
        List<String> seen = new ArrayList<>();
        PosixFiles.walk(dir, 1, entry -> {
            String name = new String(entry.name(), StandardCharsets.UTF_8);
            if (name.equals("f")) {
                assertEquals(PosixFiles.acl(file), entry.acl());
                entry.setInodeFlags(EnumSet.of(InodeFlag.EXTENTS, InodeFlag.NO_DUMP));
                entry.setXattr("user.entry", new byte[] {2});
                seen.add(name + " " + new java.util.TreeSet<>(entry.xattrNames()));
            } else if (name.equals("link")) {
                seen.add(name + " " + new java.util.TreeSet<>(entry.xattrNames()));
                assertThrows(FileSystemException.class, entry::inodeFlags);
            }
            return java.nio.file.FileVisitResult.CONTINUE;
        });
        seen.sort(null);
        assertEquals("[f [system.posix_acl_access, user.entry, user.target], link [trusted.own]]",
                seen.toString());
        assertTrue(run("lsattr", file.toString()).startsWith("------d-------e-------"));
    }

    /** One metadata call of a root on a path, changing the file it names. */
    interface RootCall {
        void apply(PosixRoot root, String path) throws IOException;
    }

    static Stream<Arguments> rootCalls() {
        return Stream.of(
                Arguments.of("setXattr", (RootCall) (r, p) ->
                        r.setXattr(Paths.get(p), "user.root", new byte[] {'r'})),
                Arguments.of("setAcl", (RootCall) (r, p) ->
                        r.setAcl(p.getBytes(StandardCharsets.UTF_8),
                                PosixAcl.parse("u::rw,u:daemon:r,g::r,o::-"))),
                Arguments.of("removeXattr", (RootCall) (r, p) ->
                        r.removeXattr(Paths.get(p), "user.mark")),
                Arguments.of("setInodeFlags", (RootCall) (r, p) -> r.setInodeFlags(Paths.get(p),
                        EnumSet.of(InodeFlag.EXTENTS, InodeFlag.NO_DUMP))),
                Arguments.of("copyMetadata", (RootCall) (r, p) -> {
                    List<IOException> problems = r.copyMetadata(Paths.get("src"), Paths.get(p));
                    if (!problems.isEmpty()) {
                        throw problems.get(0);
                    }
                }));
    }

    /**
     * Each metadata call of a root, on paths inside it, through "..", through a link inside and
     * one that leads out, under both link policies: the file inside changed, or the escape
     * (or the refused link) reported and the file outside unchanged.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("rootCalls")
    void rootCallsStayBeneathTheRoot(String what, RootCall call) throws Exception {
        Path top = Files.createDirectory(dir.resolve("top"));
        Path served = Files.createDirectories(top.resolve("served/d"));
        Path outside = Files.createDirectory(top.resolve("outside"));
        Path root = served.getParent();
        for (Path p : Arrays.asList(root.resolve("src"), served.resolve("g"),
                outside.resolve("g"))) {
            Files.write(p, new byte[0]);
            PosixFiles.setXattr(p, "user.mark", new byte[] {'m'});
        }
        PosixFiles.setXattr(root.resolve("src"), "user.root", new byte[] {'r'});
        PosixFiles.setAcl(root.resolve("src"), PosixAcl.parse("u::rw,u:daemon:r,g::r,o::-"));
        PosixFiles.setInodeFlags(root.resolve("src"), EnumSet.of(InodeFlag.EXTENTS,
                InodeFlag.NO_DUMP));
        Files.createSymbolicLink(root.resolve("in"), Paths.get("d"));
        Files.createSymbolicLink(root.resolve("out"), Paths.get("../outside"));
        Files.createSymbolicLink(root.resolve("abs"), outside);
        String outsideBefore = facts(outside.resolve("g"));
        // path, then what NEVER and INSIDE give: "ok", "escape" or an errno's name.
        String[][] cases = {
            {"d/g", "ok", "ok"},
            {"d/../d/g", "ok", "ok"},
            {"../outside/g", "escape", "escape"},
            {"d/../../outside/g", "escape", "escape"},
            {outside.resolve("g").toString(), "escape", "escape"},
            {"in/g", "ELOOP", "ok"},
            {"out/g", "ELOOP", "escape"},
            {"abs/g", "ELOOP", "escape"},
        };
        for (PosixRoot.Links links : PosixRoot.Links.values()) {
            for (String[] c : cases) {
                String expected = links == PosixRoot.Links.NEVER ? c[1] : c[2];
                Path inside = served.resolve("g");
                Files.delete(inside);
                Files.write(inside, new byte[0]);
                PosixFiles.setXattr(inside, "user.mark", new byte[] {'m'});
                String insideBefore = facts(inside);
                String label = what + " " + links + " " + c[0];
                try (PosixRoot r = PosixFiles.openRoot(root, links)) {
                    if (expected.equals("ok")) {
                        call.apply(r, c[0]);
                        assertTrue(!facts(inside).equals(insideBefore), label + ": unchanged");
                    } else {
                        IOException e = assertThrows(IOException.class, () -> call.apply(r, c[0]),
                                label);
                        if (expected.equals("escape")) {
                            assertTrue(e instanceof PathEscapeException, label + ": " + e);
                            assertEquals(c[0], ((PathEscapeException) e).getFile(), label);
                        } else {
                            assertEquals(expected, ((PosixException) e).errnoName(), label);
                        }
                        assertEquals(insideBefore, facts(inside), label);
                    }
                }
                assertEquals(outsideBefore, facts(outside.resolve("g")), label);
            }
        }
    }

    @Test
    void rootReadsAFinalLinkItselfAndTheRootByAnEmptyPath() throws Exception {
        Path root = Files.createDirectory(tmp.resolve("root"));
        Path outside = Files.createFile(tmp.resolve("target"));
        PosixFiles.setXattr(outside, "user.outside", new byte[] {1});
        Path link = Files.createSymbolicLink(root.resolve("link"), outside);
        run("setfattr", "-h", "-n", "trusted.own", "-v", "1", link.toString());
        PosixFiles.setXattr(root, "user.top", new byte[] {2});
        try (PosixRoot r = PosixFiles.openRoot(root, PosixRoot.Links.INSIDE)) {
            assertEquals(Arrays.asList("trusted.own"), r.xattrNames(Paths.get("link")));
            assertEquals(Arrays.asList("user.top"), r.xattrNames(new byte[0]));
            assertEquals(PosixFiles.acl(root), r.acl(Paths.get(".")));
            FileSystemException e = assertThrows(FileSystemException.class,
                    () -> r.inodeFlags(Paths.get("link")));
            assertEquals("EOPNOTSUPP", ((PosixException) e).errnoName());
        }
    }
}
