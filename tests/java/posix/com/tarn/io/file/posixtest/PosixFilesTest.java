package com.tarn.io.file.posixtest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.FileSpace;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFileType;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixGroup;
import com.tarn.io.file.PosixUser;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.DirectoryNotEmptyException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.FileSystemLoopException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.NotDirectoryException;
import java.nio.file.NotLinkException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipalNotFoundException;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/**
 * The PosixFiles API against independent oracles: stat(1), java.nio's lstat, the id databases.
 * Runs as root and as user 65534; each test says which it needs.
 */
class PosixFilesTest {
    @TempDir Path dir;

    static boolean isRoot() throws IOException {
        return ((Integer) Files.getAttribute(Paths.get("/proc/self"), "unix:uid")) == 0;
    }

    /** Output of a command, which must succeed. */
    static String run(String... command) throws Exception {
        Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (InputStream in = p.getInputStream()) {
            byte[] buffer = new byte[4096];
            for (int n; (n = in.read(buffer)) > 0; ) {
                out.write(buffer, 0, n);
            }
        }
        assertEquals(0, p.waitFor(), () -> String.join(" ", command) + ": " + out);
        return out.toString("UTF-8").trim();
    }

    /** stat(1) of the file itself: raw mode in hex, uid, gid, links, inode, size. */
    static String statOf(String shellPath) throws Exception {
        return run("sh", "-c", "stat -c '%f %u %g %h %i %s' \"$(printf '" + shellPath + "')\"");
    }

    static String factsLine(PosixFacts f) {
        return Integer.toHexString(f.mode()) + " " + Integer.toUnsignedLong(f.uid()) + " "
                + Integer.toUnsignedLong(f.gid()) + " " + f.linkCount() + " " + f.inode() + " "
                + f.size();
    }

    static byte[] bytes(String s) {
        return s.getBytes(StandardCharsets.ISO_8859_1);
    }

    static <T extends Throwable> T assertFails(Class<T> type, String errnoName, String file,
            Executable call) {
        T e = assertThrows(type, call);
        assertEquals(type, e.getClass().getSuperclass(), "java.nio's own type, not a subclass of it");
        assertTrue(e instanceof PosixException, e.toString());
        assertEquals(errnoName, ((PosixException) e).errnoName());
        assertEquals(file, ((FileSystemException) e).getFile());
        assertTrue(((FileSystemException) e).getReason().endsWith("(" + errnoName + ")"),
                ((FileSystemException) e).getReason());
        return e;
    }

    @Test
    void setIdBitsAndModesMatchStat() throws Exception {
        Object[][] cases = {
            {"setuid", 04755}, {"setgid", 02750}, {"sticky", 01777}, {"all", 07777}, {"none", 0},
        };
        for (Object[] c : cases) {
            Path file = Files.createFile(dir.resolve((String) c[0]));
            int mode = (Integer) c[1];
            PosixFiles.setMode(file, mode);
            PosixFacts facts = PosixFiles.facts(file);
            assertEquals(mode, facts.mode() & 07777, file.toString());
            assertEquals((mode & 04000) != 0, facts.isSetUid());
            assertEquals((mode & 02000) != 0, facts.isSetGid());
            assertEquals((mode & 01000) != 0, facts.isSticky());
            assertEquals(statOf(file.toString()), factsLine(facts));
            assertEquals(Files.getPosixFilePermissions(file, LinkOption.NOFOLLOW_LINKS),
                    facts.permissions());
        }
    }

    @Test
    void setPermissionsKeepsTheSpecialBits() throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        PosixFiles.setMode(file, 06755);
        PosixFiles.setPermissions(file, PosixFilePermissions.fromString("rw-r-----"));
        assertEquals(06640, PosixFiles.facts(file).mode() & 07777);
    }

    @Test
    void unknownIdsAreNamedByTheirDecimalText() throws Exception {
        assumeTrue(isRoot());
        Path file = Files.createFile(dir.resolve("file"));
        PosixUser user = PosixFiles.lookupUser("4000001");
        PosixGroup group = PosixFiles.lookupGroup("4000002");
        PosixFiles.setOwnerAndGroup(file, user, group);
        PosixFacts facts = PosixFiles.facts(file);
        assertEquals(4000001, facts.uid());
        assertEquals(4000002, facts.gid());
        assertEquals("4000001", facts.owner().getName());
        assertEquals("4000002", facts.group().getName());
        assertEquals(statOf(file.toString()), factsLine(facts));
        // The largest id there is: 4294967294 (4294967295 means "unchanged" to lchown).
        PosixFiles.setOwner(file, PosixFiles.lookupUser("4294967294"));
        assertEquals("4294967294 4000002", Integer.toUnsignedString(PosixFiles.facts(file).uid())
                + " " + PosixFiles.facts(file).gid());
    }

    @Test
    void ownerChangesTakeNamesIdsAndForeignPrincipals() throws Exception {
        assumeTrue(isRoot());
        Path file = Files.createFile(dir.resolve("file"));
        Path link = Files.createSymbolicLink(dir.resolve("link"), file);
        PosixUser nobody = PosixFiles.lookupUser("nobody");
        assertEquals(65534, nobody.uid());
        assertEquals(nobody, PosixFiles.lookupUser("65534"));
        assertEquals("nobody", PosixFiles.lookupUser("65534").getName());
        assertEquals(0, PosixFiles.lookupGroup("root").gid());

        // One id changed, the other kept; a link is changed itself.
        PosixFiles.setOwner(link, nobody);
        assertEquals(65534, Files.getAttribute(link, "unix:uid", LinkOption.NOFOLLOW_LINKS));
        assertEquals(0, Files.getAttribute(file, "unix:uid"));
        PosixFiles.setGroup(file, PosixFiles.lookupGroup("65534"));
        assertEquals("0 65534", PosixFiles.facts(file).uid() + " " + PosixFiles.facts(file).gid());
        // java.nio's principals are looked up by name.
        PosixFiles.setOwner(file, file.getFileSystem().getUserPrincipalLookupService()
                .lookupPrincipalByName("nobody"));
        assertEquals(65534, PosixFiles.facts(file).uid());

        for (String unknown : new String[] {"no-such-user-here", "", "4294967295", "12a"}) {
            assertThrows(UserPrincipalNotFoundException.class,
                    () -> PosixFiles.lookupUser(unknown), unknown);
            assertThrows(UserPrincipalNotFoundException.class,
                    () -> PosixFiles.lookupGroup(unknown), unknown);
        }
    }

    @Test
    void failuresAreJavaNiosExceptionsNamingThePath() throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        Path loop = dir.resolve("loop");
        Files.createSymbolicLink(loop, loop);
        Path missing = dir.resolve("missing");
        String under = file + "/x";
        assertFails(NoSuchFileException.class, "ENOENT", missing.toString(),
                () -> PosixFiles.facts(missing));
        assertFails(NoSuchFileException.class, "ENOENT", missing.toString(),
                () -> PosixFiles.setMode(missing, 0644));
        assertFails(NotDirectoryException.class, "ENOTDIR", under,
                () -> PosixFiles.facts(Paths.get(under)));
        assertFails(FileSystemLoopException.class, "ELOOP", loop + "/x",
                () -> PosixFiles.facts(loop.resolve("x")));
        assertFails(NotLinkException.class, "EINVAL", file.toString(),
                () -> PosixFiles.readSymbolicLink(file));
        FileSystemException linked = assertFails(FileSystemException.class, "EOPNOTSUPP",
                loop.toString(), () -> PosixFiles.setMode(loop, 0644));
        assertTrue(linked.getMessage().contains(loop.toString()), linked.getMessage());
        FileAlreadyExistsException exists = assertFails(FileAlreadyExistsException.class,
                "EEXIST", file.toString(),
                () -> PosixFiles.createSymbolicLink(file, Paths.get("elsewhere")));
        assertEquals("elsewhere", exists.getOtherFile());
        assertEquals(0, Files.size(file), "the existing file stays as it was");

        // Too long for any path buffer: refused before a system call.
        char[] longName = new char[4096];
        Arrays.fill(longName, 'a');
        assertFails(FileSystemException.class, "ENAMETOOLONG", new String(longName),
                () -> PosixFiles.facts(Paths.get(new String(longName))));
        assertThrows(InvalidPathException.class, () -> PosixFiles.facts(bytes("a\0b")));
    }

    @Test
    void unreachableAndRefusedAreAccessDenied() throws Exception {
        assumeFalse(isRoot());
        Path locked = Files.createDirectory(dir.resolve("locked"));
        Path inside = Files.createFile(locked.resolve("file"));
        Files.setPosixFilePermissions(locked, PosixFilePermissions.fromString("---------"));
        try {
            assertFails(AccessDeniedException.class, "EACCES", inside.toString(),
                    () -> PosixFiles.facts(inside));
        } finally {
            Files.setPosixFilePermissions(locked, PosixFilePermissions.fromString("rwx------"));
        }
        Path file = Files.createFile(dir.resolve("file"));
        assertFails(AccessDeniedException.class, "EPERM", file.toString(),
                () -> PosixFiles.setOwner(file, PosixFiles.lookupUser("0")));
        assertFails(AccessDeniedException.class, "EPERM", "/",
                () -> PosixFiles.setMode(Paths.get("/"), 0755));
    }

    @Test
    void byteFormsNameFilesInvalidInUtf8() throws Exception {
        assertEquals("UTF-8", System.getProperty("sun.jnu.encoding"), "runs in C.UTF-8");
        // The name d/\377\376 (bytes no UTF-8 text has), made by the shell.
        String shellName = dir + "/\\377\\376";
        run("sh", "-c", "printf x > \"$(printf '" + shellName + "')\"");
        byte[] name = bytes(dir + "/\u00ff\u00fe");
        PosixFacts facts = PosixFiles.facts(name);
        assertSame(PosixFileType.REGULAR_FILE, facts.type());
        assertEquals(statOf(shellName), factsLine(facts));

        PosixFiles.setMode(name, 02711);
        assertEquals(02711, PosixFiles.facts(name).mode() & 07777);
        PosixFiles.setPermissions(name, PosixFilePermissions.fromString("rwx------"));
        assertEquals(statOf(shellName), factsLine(PosixFiles.facts(name)));
        assertEquals(PosixFiles.space(dir).total(), PosixFiles.space(name).total());

        // A link of an invalid name to an invalid target: its bytes come back as stored.
        byte[] link = bytes(dir + "/link\u00e9");
        byte[] target = bytes("\u00ff\u00fe");
        PosixFiles.createSymbolicLink(link, target);
        assertArrayEquals(target, PosixFiles.readSymbolicLink(link));
        assertEquals(run("sh", "-c", "readlink \"$(printf '" + dir + "/link\\351')\" | od -An -tx1"),
                " ff fe 0a".trim());
        assertTrue(PosixFiles.view(link).readAttributes().isSymbolicLink());
        if (isRoot()) {
            PosixFiles.setOwnerAndGroup(link, PosixFiles.lookupUser("4001"),
                    PosixFiles.lookupGroup("4002"));
            assertEquals("4001 4002", run("sh", "-c",
                    "stat -c '%u %g' \"$(printf '" + dir + "/link\\351')\""));
            assertEquals(0, PosixFiles.facts(name).uid(), "the target is not changed");
        }
        PosixFiles.delete(link);
        assertTrue(PosixFiles.facts(name).isRegularFile(), "the link's target stays");
        PosixFiles.delete(name);
        assertEquals("", run("sh", "-c", "ls -A '" + dir + "'"));
        // Names and ids looked up by their bytes, as the String forms look them up.
        assertEquals(0, PosixFiles.lookupUser(bytes("root")).uid());
        assertEquals(4001, PosixFiles.lookupUser(bytes("4001")).uid());
        assertEquals(0, PosixFiles.lookupGroup(bytes("root")).gid());
        assertEquals("root", PosixFiles.lookupGroup(bytes("0")).getName());
        for (String unknown : new String[] {"no-such-\u00e9", "", "ro\0ot", "99999999999"}) {
            assertThrows(UserPrincipalNotFoundException.class,
                    () -> PosixFiles.lookupUser(bytes(unknown)), unknown);
            assertThrows(UserPrincipalNotFoundException.class,
                    () -> PosixFiles.lookupGroup(bytes(unknown)), unknown);
        }
        Path missing = dir.resolve("missing");
        NoSuchFileException e = assertThrows(NoSuchFileException.class,
                () -> PosixFiles.facts(bytes(missing + "\u00ff")));
        assertEquals(missing + "\ufffd", e.getFile(), "invalid bytes shown replaced");
    }

    @Test
    void spaceIsWhatDfShows() throws Exception {
        // A file system of its own, mounted in the private mount namespace of
        // posix_junit_namespace, so that nothing else changes its figures between the readings.
        String namespace = System.getenv("ORVANE_TEST_TMPFS");
        assumeTrue(namespace != null, "runs in a private mount namespace (posix_junit_namespace)");
        Path mount = Files.createDirectory(Paths.get(namespace, "space"));
        run("mount", "-t", "tmpfs", "-o", "size=4m,nr_inodes=64", "orvane-space", mount.toString());
        try {
            Files.write(mount.resolve("a-mebibyte"), new byte[1 << 20]);
            FileSpace space = PosixFiles.space(mount.resolve("a-mebibyte"));
            // df --block-size=1 shows total and available in f_frsize units, as statfs counts.
            String[] df = run("df", "--block-size=1", "--output=size,avail", mount.toString())
                    .split("\n")[1].trim().split("\\s+");
            assertEquals(Long.parseLong(df[0]), space.total());
            assertEquals(Long.parseLong(df[1]), space.available());
            assertEquals(4L << 20, space.total());
            assertEquals(3L << 20, space.available());
            assertEquals(space.available(), space.free(), "a tmpfs keeps no blocks back");
            assertEquals(Files.getFileStore(mount).getUsableSpace(), space.available());
            // stat -f: total and free file slots.
            assertEquals(run("stat", "-f", "-c", "%c %d", mount.toString()),
                    space.inodes() + " " + space.freeInodes());
            assertEquals(64, space.inodes());
        } finally {
            run("umount", mount.toString());
        }
    }

    @Test
    void spaceWithoutSlotCountsAndOfNothing() throws Exception {
        FileSpace space = PosixFiles.space(dir);
        assertTrue(space.total() > 0 && space.free() >= space.available());
        assertTrue(space.freeInodes() <= space.inodes());
        FileSpace proc = PosixFiles.space(Paths.get("/proc"));
        assertEquals(run("stat", "-f", "-c", "%c %d", "/proc").trim(),
                proc.inodes() + " " + proc.freeInodes(), "a file system without slot counts");
        assertFails(NoSuchFileException.class, "ENOENT", dir.resolve("missing").toString(),
                () -> PosixFiles.space(dir.resolve("missing")));
    }

    @Test
    void linksAreCreatedAndReadAsStored() throws Exception {
        Path link = dir.resolve("link");
        PosixFiles.createSymbolicLink(link, Paths.get("../relative/target"));
        assertEquals(Paths.get("../relative/target"), PosixFiles.readSymbolicLink(link));
        assertEquals(Files.readSymbolicLink(link), PosixFiles.readSymbolicLink(link));
        assertArrayEquals(bytes("../relative/target"), PosixFiles.readSymbolicLinkBytes(link));
        PosixFacts facts = PosixFiles.facts(link);
        assertTrue(facts.isSymbolicLink());
        assertEquals("../relative/target".length(), facts.size());
        assertNotNull(facts.fileKey());
        assertEquals(facts.fileKey(), PosixFiles.facts(link).fileKey());
        assertFalse(facts.fileKey().equals(PosixFiles.facts(dir).fileKey()));
    }

    @Test
    void deleteRemovesTheEntryItselfNeverWhatALinkNames() throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        Path empty = Files.createDirectory(dir.resolve("empty"));
        Path full = Files.createDirectory(dir.resolve("full"));
        Files.createFile(full.resolve("entry"));
        Path toDir = Files.createSymbolicLink(dir.resolve("toDir"), full);
        Path dangling = Files.createSymbolicLink(dir.resolve("dangling"), Paths.get("none"));
        // Through a link to a directory as a parent, as any path is resolved.
        Path viaLink = Files.createFile(full.resolve("viaLink"));
        PosixFiles.delete(toDir.resolve("viaLink"));
        assertFalse(Files.exists(viaLink, LinkOption.NOFOLLOW_LINKS));
        for (Path gone : new Path[] {toDir, dangling, file, empty}) {
            PosixFiles.delete(gone);
            assertFalse(Files.exists(gone, LinkOption.NOFOLLOW_LINKS), gone.toString());
        }
        assertTrue(Files.exists(full.resolve("entry")), "a link's directory is not touched");

        Path again = Files.createFile(dir.resolve("again"));
        Object[][] failures = {
            {DirectoryNotEmptyException.class, "ENOTEMPTY", full},
            {NoSuchFileException.class, "ENOENT", dir.resolve("missing")},
            {NoSuchFileException.class, "ENOENT", dir.resolve("missing/entry")},
            {NotDirectoryException.class, "ENOTDIR", again.resolve("entry")},
        };
        for (Object[] c : failures) {
            @SuppressWarnings("unchecked")
            Class<? extends Throwable> type = (Class<? extends Throwable>) c[0];
            Path path = (Path) c[2];
            assertFails(type, (String) c[1], path.toString(), () -> PosixFiles.delete(path));
        }
        // A trailing slash asks for a directory, as unlink(2) and rmdir(2) do.
        assertFails(NotDirectoryException.class, "ENOTDIR", again + "/",
                () -> PosixFiles.delete(bytes(again + "/")));
        assertTrue(Files.exists(again));
        assertThrows(FileSystemException.class, () -> PosixFiles.delete(bytes(dir + "/.")));
        assertTrue(Files.isDirectory(dir));
    }
}
