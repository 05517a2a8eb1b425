package com.tarn.io.file.treetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import com.tarn.io.file.PosixWalker;
import java.io.IOException;
import java.net.StandardProtocolFamily;
import java.net.UnixDomainSocketAddress;
import java.nio.channels.ServerSocketChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.ClosedDirectoryStreamException;
import java.nio.file.FileSystemException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Listings and walks against java.nio's answers on a tree of every file type, the entries'
 * updates, and the paths of a root that would lead out of it.
 */
class TreeTest {
    @TempDir Path dir;
    Path tree;
    Path outside;

    static boolean root() {
        return "root".equals(System.getProperty("user.name"));
    }

    static void run(String... command) throws Exception {
        Process p = new ProcessBuilder(command).inheritIO().start();
        assertEquals(0, p.waitFor(), String.join(" ", command));
    }

    /** tree/: a file, a directory two deep, links (up to its parent, dangling, absolute to
     *  outside/), a fifo, a socket and as root a character device; outside/ beside it. Nothing
     *  here names a file of the system: a fault that leads out may change only outside/. */
    @BeforeEach
    void fixture() throws Exception {
        tree = Files.createDirectory(dir.resolve("tree"));
        outside = Files.createDirectory(dir.resolve("outside"));
        Files.write(outside.resolve("f"), new byte[] {1});
        Files.write(tree.resolve("file"), new byte[] {1, 2, 3});
        Files.createDirectories(tree.resolve("d/e"));
        Files.write(tree.resolve("d/e/g"), new byte[5]);
        Files.createSymbolicLink(tree.resolve("d/up"), Paths.get(".."));
        Files.createSymbolicLink(tree.resolve("d/out"), Paths.get("../../outside"));
        Files.createSymbolicLink(tree.resolve("dangling"), Paths.get("nowhere"));
        Files.createSymbolicLink(tree.resolve("abs"), outside);
        run("mkfifo", tree.resolve("fifo").toString());
        try (ServerSocketChannel s = ServerSocketChannel.open(StandardProtocolFamily.UNIX)) {
            s.bind(UnixDomainSocketAddress.of(tree.resolve("socket")));
        }
        if (root()) {
            run("mknod", tree.resolve("null").toString(), "c", "1", "3");
        }
    }

    /** What java.nio says of a file, never following a link. */
    static String nio(Path p) throws IOException {
        Map<String, Object> a = Files.readAttributes(p, "unix:mode,uid,gid,ino,size",
                LinkOption.NOFOLLOW_LINKS);
        return String.format("%o %s %s %s %s", a.get("mode"), a.get("uid"), a.get("gid"),
                a.get("ino"), a.get("size"));
    }

    static String ours(PosixEntry e) {
        return String.format("%o %d %d %d %d", e.facts().mode(), e.facts().uid(),
                e.facts().gid(), e.facts().inode(), e.facts().size());
    }

    @Test
    void listGivesWhatJavaNioSays() throws Exception {
        Map<String, String> expected = new TreeMap<>();
        try (java.util.stream.Stream<Path> s = Files.list(tree)) {
            for (Path p : (Iterable<Path>) s::iterator) {
                expected.put(p.toString(), nio(p));
            }
        }
        Map<String, String> got = new TreeMap<>();
        for (PosixEntry e : PosixFiles.list(tree)) {
            got.put(e.path().toString(), ours(e));
            assertEquals(e.path().getFileName().toString(), new String(e.name(), "UTF-8"));
            assertEquals(1, e.depth());
        }
        assertEquals(expected, got);
    }

    @Test
    void walkGivesWhatWalkFileTreeSays() throws Exception {
        Map<String, String> expected = new TreeMap<>();
        Files.walkFileTree(tree, new SimpleFileVisitor<Path>() {
            @Override
            public FileVisitResult preVisitDirectory(Path d, BasicFileAttributes a)
                    throws IOException {
                expected.put(d.toString(), nio(d));
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult visitFile(Path f, BasicFileAttributes a) throws IOException {
                expected.put(f.toString(), nio(f));
                return FileVisitResult.CONTINUE;
            }
        });
        Map<String, String> got = new TreeMap<>();
        List<String> order = new ArrayList<>();
        PosixFiles.walk(tree, new PosixWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) {
                assertEquals(tree.relativize(e.path()).toString().isEmpty() ? 0
                        : tree.relativize(e.path()).getNameCount(), e.depth());
                got.put(e.path().toString(), ours(e));
                order.add("visit " + e.path());
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult leave(PosixEntry d) {
                order.add("leave " + d.path());
                return FileVisitResult.CONTINUE;
            }
        });
        assertEquals(expected, got);
        // Each directory is visited before what it holds and left after it.
        for (String line : order) {
            Path p = Paths.get(line.substring(6));
            if (!p.equals(tree)) {
                assertTrue(order.indexOf("visit " + p.getParent()) < order.indexOf(line), line);
                assertTrue(order.indexOf("leave " + p.getParent()) > order.indexOf(line), line);
            }
        }
    }

    /**
     * The paths find(1) prints below dir (run there, from "."), as bytes in ISO 8859-1, that
     * are start or begin with start and a slash, with prefix for "." (null: "./" left out);
     * sorted.
     */
    static List<String> find(Path dir, String start, String prefix) throws Exception {
        Process p = new ProcessBuilder("find", ".", "-print0").directory(dir.toFile()).start();
        byte[] out = p.getInputStream().readAllBytes();
        assertEquals(0, p.waitFor());
        List<String> paths = new ArrayList<>();
        for (String path : new String(out, StandardCharsets.ISO_8859_1).split("\0")) {
            if (path.equals(start) || path.startsWith(start + "/")) {
                paths.add(prefix == null ? path.substring(2) : prefix + path.substring(1));
            }
        }
        java.util.Collections.sort(paths);
        return paths;
    }

    static byte[] latin1(String s) {
        return s.getBytes(StandardCharsets.ISO_8859_1);
    }

    static String latin1(byte[] b) {
        return new String(b, StandardCharsets.ISO_8859_1);
    }

    /** Walks, lists and roots given bytes reach names no UTF-8 text has, and give them back. */
    @Test
    void byteFormsNameEntriesInvalidInUtf8() throws Exception {
        // tree/\377 holds caf\351 and a link l\351; tree/\357\277\275 (what Java makes of
        // \377) is a look-alike beside it.
        run("sh", "-c", "cd '" + tree + "' && d=$(printf '\\377') && mkdir \"$d\" && "
                + "touch \"$d/$(printf 'caf\\351')\" && ln -s x \"$d/$(printf 'l\\351')\" && "
                + "mkdir \"$(printf '\\357\\277\\275')\"");
        String start = tree + "/\u00ff";
        List<String> walked = new ArrayList<>();
        PosixFiles.walk(latin1(start), e -> {
            walked.add(latin1(e.pathBytes()));
            return FileVisitResult.CONTINUE;
        });
        java.util.Collections.sort(walked);
        assertEquals(find(tree, "./\u00ff", tree.toString()), walked);

        List<String> listed = new ArrayList<>();
        for (PosixEntry e : PosixFiles.list(latin1(start))) {
            listed.add(latin1(e.pathBytes()));
            assertEquals(latin1(e.name()), latin1(e.pathBytes()).substring(start.length() + 1));
        }
        java.util.Collections.sort(listed);
        assertEquals(find(tree, "./\u00ff", tree.toString()).subList(1, 3), listed);

        try (PosixRoot root = PosixFiles.openRoot(latin1(tree.toString()))) {
            assertEquals(tree.toString(), latin1(root.pathBytes()));
            List<String> beneath = new ArrayList<>();
            root.walk(new byte[0], e -> {
                beneath.add(latin1(e.pathBytes()));
                return FileVisitResult.CONTINUE;
            });
            java.util.Collections.sort(beneath);
            assertEquals(find(tree, ".", "."), beneath);
            List<String> inside = new ArrayList<>();
            for (PosixEntry e : root.list(latin1("\u00ff"))) {
                inside.add(latin1(e.pathBytes()));
            }
            java.util.Collections.sort(inside);
            assertEquals(find(tree, "./\u00ff", null).subList(1, 3), inside);
            // An entry changed by bytes is that one, never its look-alike.
            root.walk(latin1("\u00ff/caf\u00e9"), e -> {
                e.setMode(0600);
                return FileVisitResult.CONTINUE;
            });
            assertEquals(0600, root.facts(latin1("\u00ff/caf\u00e9")).mode() & 07777);
        }
        try (PosixRoot root = PosixFiles.openRoot(latin1(start))) {
            assertEquals(2, root.list(new byte[0]).size());
        }
        FileSystemException missing = assertThrows(FileSystemException.class,
                () -> PosixFiles.walk(latin1(tree + "/nothing\u00ff"), e -> FileVisitResult.CONTINUE));
        assertEquals(tree + "/nothing\ufffd", missing.getFile(), "bytes shown decoded");
    }

    @Test
    void walkResultsAndDepth() throws Exception {
        List<String> seen = new ArrayList<>();
        PosixFiles.walk(tree, 1, e -> {
            seen.add(tree.relativize(e.path()).toString());
            return FileVisitResult.CONTINUE;
        });
        assertTrue(seen.contains("d") && seen.contains("file"), seen.toString());
        assertFalse(seen.contains("d/e"), seen.toString());
        seen.clear();
        PosixFiles.walk(tree, e -> {
            seen.add(tree.relativize(e.path()).toString());
            return e.path().endsWith("d") ? FileVisitResult.SKIP_SUBTREE : FileVisitResult.CONTINUE;
        });
        assertTrue(seen.contains("d") && seen.contains("file"), seen.toString());
        assertFalse(seen.stream().anyMatch(s -> s.startsWith("d/")), seen.toString());

        // A start that is a link is visited as one and not entered; the walk ends on TERMINATE.
        seen.clear();
        PosixFiles.walk(tree.resolve("abs"), e -> {
            seen.add(e.path() + " " + e.facts().isSymbolicLink());
            return FileVisitResult.CONTINUE;
        });
        assertEquals(List.of(tree.resolve("abs") + " true"), seen);
        int[] visits = {0};
        PosixFiles.walk(tree, e -> ++visits[0] == 3 ? FileVisitResult.TERMINATE
                : FileVisitResult.CONTINUE);
        assertEquals(3, visits[0]);

        // A start named by "." or ".." is the directory itself.
        seen.clear();
        PosixFiles.walk(tree.resolve("d/e/.."), 0, e -> {
            seen.add(ours(e));
            return FileVisitResult.CONTINUE;
        });
        assertEquals(List.of(nio(tree.resolve("d"))), seen);
    }

    @Test
    void entriesChangeTheFileTheyNameAndNoLink() throws Exception {
        int uid = (Integer) Files.getAttribute(tree, "unix:uid");
        int gid = (Integer) Files.getAttribute(tree, "unix:gid");
        List<String> refused = new ArrayList<>();
        PosixFiles.walk(tree, new PosixWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) throws IOException {
                try {
                    e.setMode(e.isDirectory() ? 0750 : 0604);
                } catch (FileSystemException x) {
                    refused.add(tree.relativize(e.path()) + " " + ((PosixException) x).errnoName());
                }
                e.setOwnerIds(uid, gid);
                return FileVisitResult.CONTINUE;
            }
        });
        assertEquals(List.of("abs EOPNOTSUPP", "d/out EOPNOTSUPP", "d/up EOPNOTSUPP", "dangling EOPNOTSUPP")
                .toString(), refused.stream().sorted().toList().toString());
        assertEquals("rw----r--", mode(tree.resolve("d/e/g")));
        assertEquals("rwxr-x---", mode(tree.resolve("d/e")));
        assertEquals("rw-r--r--", mode(outside.resolve("f")), "the link's target is untouched");

        // Removing from the leaves up empties the tree; the link's text is read by name.
        PosixFiles.walk(tree, new PosixWalker() {
            @Override
            public FileVisitResult visit(PosixEntry e) throws IOException {
                if (e.path().endsWith("abs")) {
                    assertEquals(outside, e.readSymbolicLink());
                }
                if (!e.isDirectory()) {
                    e.delete();
                }
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult leave(PosixEntry d) throws IOException {
                if (d.depth() > 0) {
                    d.delete();
                }
                return FileVisitResult.CONTINUE;
            }
        });
        assertEquals(0, PosixFiles.list(tree).size());
        assertTrue(Files.exists(outside.resolve("f")));

        // A listing's entries outlive their directory's descriptor.
        Files.write(tree.resolve("x"), new byte[0]);
        PosixEntry x = PosixFiles.list(tree).get(0);
        assertThrows(ClosedDirectoryStreamException.class, () -> x.setMode(0600));
    }

    static String mode(Path p) throws IOException {
        return java.nio.file.attribute.PosixFilePermissions.toString(
                Files.getPosixFilePermissions(p, LinkOption.NOFOLLOW_LINKS));
    }

    interface RootCall {
        void call(PosixRoot root, Path path) throws IOException;
    }

    /** Every operation of a root on a path, with its other arguments fixed. */
    static Map<String, RootCall> rootCalls() {
        Map<String, RootCall> calls = new LinkedHashMap<>();
        calls.put("facts", PosixRoot::facts);
        calls.put("setMode", (r, p) -> r.setMode(p, 0777));
        calls.put("setPermissions", (r, p) -> r.setPermissions(p,
                java.nio.file.attribute.PosixFilePermissions.fromString("rwxrwxrwx")));
        calls.put("setOwnerAndGroup", (r, p) -> r.setOwnerAndGroup(p,
                PosixFiles.lookupUser("65534"), PosixFiles.lookupGroup("65534")));
        calls.put("setOwner", (r, p) -> r.setOwner(p, PosixFiles.lookupUser("65534")));
        calls.put("setGroup", (r, p) -> r.setGroup(p, PosixFiles.lookupGroup("65534")));
        calls.put("createSymbolicLink", (r, p) -> r.createSymbolicLink(p.resolve("new"),
                Paths.get("t")));
        calls.put("readSymbolicLink", PosixRoot::readSymbolicLink);
        calls.put("list", PosixRoot::list);
        calls.put("walk", (r, p) -> r.walk(p, e -> {
            e.setMode(0777);
            return FileVisitResult.CONTINUE;
        }));
        calls.put("delete", PosixRoot::delete);
        return calls;
    }

    @Test
    void rootPathsThatLeadOutFail() throws Exception {
        String before = Snapshot.of(outside);
        // What leads out, and the errno the kernel (or the component walk) answers.
        Map<String, String> escapes = new LinkedHashMap<>();
        escapes.put("..", "EXDEV");
        escapes.put("../outside/f", "EXDEV");
        escapes.put("d/e/../../../outside/f", "EXDEV");
        escapes.put(outside.resolve("f").toString(), "EXDEV");
        escapes.put("abs/f", "ELOOP");
        escapes.put("d/up/d/e/g", "ELOOP");
        escapes.put("d/out/f", "ELOOP");
        List<String> wrong = new ArrayList<>();
        try (PosixRoot root = PosixFiles.openRoot(tree)) {
            for (Map.Entry<String, RootCall> call : rootCalls().entrySet()) {
                for (Map.Entry<String, String> escape : escapes.entrySet()) {
                    try {
                        call.getValue().call(root, Paths.get(escape.getKey()));
                        wrong.add(call.getKey() + " " + escape.getKey() + ": no failure");
                    } catch (FileSystemException e) {
                        String name = ((PosixException) e).errnoName();
                        if (!name.equals(escape.getValue())
                                || !escape.getKey().equals(e.getFile())
                                        && !call.getKey().equals("createSymbolicLink")) {
                            wrong.add(call.getKey() + " " + escape.getKey() + ": " + e);
                        }
                    }
                }
            }
            // Inside, ".." that stays in and a final link acted on itself are fine.
            assertEquals(Files.readAttributes(tree.resolve("file"), "unix:ino",
                    LinkOption.NOFOLLOW_LINKS).get("ino"), root.facts(Paths.get("d/e/../../file")).inode());
            assertTrue(root.facts(Paths.get("abs")).isSymbolicLink());
            assertEquals(outside, root.readSymbolicLink(Paths.get("abs")));
            assertTrue(root.facts(Paths.get("")).isDirectory());
            FileSystemException e = assertThrows(FileSystemException.class,
                    () -> root.facts(Paths.get("file/x")));
            assertEquals("ENOTDIR", ((PosixException) e).errnoName());
        }
        assertEquals(List.of(), wrong);
        assertEquals(before, Snapshot.of(outside));
    }

    @Test
    void rootOperations() throws Exception {
        try (PosixRoot root = PosixFiles.openRoot(tree)) {
            root.setMode(Paths.get("d/e/g"), 04711);
            assertEquals(04711, root.facts(Paths.get("d/e/g")).mode() & 07777);
            root.setPermissions(Paths.get("d/e/g"),
                    java.nio.file.attribute.PosixFilePermissions.fromString("rw-------"));
            assertEquals(04600, root.facts(Paths.get("d/e/g")).mode() & 07777);
            root.setMode(Paths.get("d/e"), 0700);
            assertEquals("rwx------", mode(tree.resolve("d/e")));
            root.createSymbolicLink(Paths.get("d/e/link"), Paths.get("../../../outside"));
            assertEquals(Paths.get("../../../outside"), root.readSymbolicLink(Paths.get("d/e/link")));
            FileSystemException exists = assertThrows(FileSystemException.class,
                    () -> root.createSymbolicLink(Paths.get("d/e/link"), Paths.get("x")));
            assertTrue(exists instanceof java.nio.file.FileAlreadyExistsException
                    || "EEXIST".equals(((PosixException) exists).errnoName()), exists.toString());
            List<String> names = new ArrayList<>();
            for (PosixEntry e : root.list(Paths.get("d/e"))) {
                names.add(e.path().toString());
            }
            names.sort(null);
            assertEquals(List.of("d/e/g", "d/e/link"), names);
            FileSystemException full = assertThrows(FileSystemException.class,
                    () -> root.delete(Paths.get("d/e")));
            assertEquals("ENOTEMPTY", ((PosixException) full).errnoName());
            root.delete(Paths.get("d/e/link"));
            // A trailing slash asks for a directory, as the kernel has it: a file stays.
            for (String slashed : List.of("d/e/g/", "d/e/g//")) {
                FileSystemException notDir = assertThrows(FileSystemException.class,
                        () -> root.delete(slashed.getBytes(StandardCharsets.UTF_8)));
                assertEquals("ENOTDIR", ((PosixException) notDir).errnoName());
                assertThrows(FileSystemException.class,
                        () -> root.setMode(slashed.getBytes(StandardCharsets.UTF_8), 0600));
            }
            assertEquals(04600, root.facts(Paths.get("d/e/g")).mode() & 07777);
            root.delete(Paths.get("d/e/g"));
            root.delete(Paths.get("d/e/"));
            assertFalse(Files.exists(tree.resolve("d/e"), LinkOption.NOFOLLOW_LINKS));
            assertTrue(Files.isDirectory(outside));
            if (root()) {
                root.setOwnerAndGroup(Paths.get("abs"), PosixFiles.lookupUser("65534"),
                        PosixFiles.lookupGroup("65533"));
                assertEquals(65534, Files.getAttribute(tree.resolve("abs"), "unix:uid",
                        LinkOption.NOFOLLOW_LINKS));
                assertEquals(65533, Files.getAttribute(tree.resolve("abs"), "unix:gid",
                        LinkOption.NOFOLLOW_LINKS));
                assertEquals(0, Files.getAttribute(outside, "unix:uid"));
            }
        }
        PosixRoot closed = PosixFiles.openRoot(tree);
        closed.close();
        assertThrows(ClosedDirectoryStreamException.class, () -> closed.facts(Paths.get("file")));
        // A root is a directory named without a final link.
        for (String notRoot : new String[] {"file", "abs", "nowhere"}) {
            try {
                PosixFiles.openRoot(tree.resolve(notRoot)).close();
                fail(notRoot);
            } catch (FileSystemException expected) {
                assertTrue(expected.getFile().endsWith(notRoot), expected.toString());
            }
        }
    }
}
