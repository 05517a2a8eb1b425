import com.tarn.io.file.FileCapabilities;
import com.tarn.io.file.InodeFlag;
import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.PosixAcl;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import com.tarn.io.file.UnixOrvane;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileTime;
import java.time.Instant;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Every native of UnixOrvane and of the java.nio-style API (PosixFiles, its listings and
 * roots) on the files of a directory that natives-check.sh made, one line
 * per call: its result, or the exception's class and message. The error number of a message is
 * printed as its name, from a table of the running machine's C library, so that the lines of
 * any machine equal the host's where the answers mean the same. The first line says where the
 * library was loaded from.
 *
 * <p>Arguments: DIR ERRNO_TABLE UID GID (the table: lines "NUMBER NAME").
 */
public final class NativesCheck {
    private static final Pattern ERRNO = Pattern.compile("\\[ERRNO: (\\d+)\\]");
    private static final Map<Integer, String> NAMES = new HashMap<>();
    private static String dir;

    interface Call {
        Object run() throws IOException;
    }

    public static void main(String[] args) throws IOException {
        dir = args[0];
        for (String line : Files.readAllLines(Paths.get(args[1]), StandardCharsets.US_ASCII)) {
            String[] f = line.trim().split("\\s+");
            NAMES.putIfAbsent(Integer.valueOf(f[0]), f[1]);
        }
        String uid = args[2];
        String gid = args[3];
        NativeLoader.load();
        System.out.println("loader: " + NativeLoader.loadedFrom());

        List<String> paths = Arrays.asList("file0640", "suid4755", "sticky1777", "link",
                "dangling", "big", "missing", "file0640/below", "x".repeat(300), "loop1/x", "");
        for (String p : paths) {
            String f = p.length() > 40 ? "<300 x>" : p;
            show("getUserPermissions " + f, () -> UnixOrvane.getUserPermissions(at(p)));
            show("getGroupPermissions " + f, () -> UnixOrvane.getGroupPermissions(at(p)));
            show("getWorldPermissions " + f, () -> UnixOrvane.getWorldPermissions(at(p)));
            show("isSetUIDBit " + f, () -> UnixOrvane.isSetUIDBit(at(p)));
            show("isSetGIDBit " + f, () -> UnixOrvane.isSetGIDBit(at(p)));
            show("isSetStickyBit " + f, () -> UnixOrvane.isSetStickyBit(at(p)));
            show("getFileOwner " + f, () -> UnixOrvane.getFileOwner(at(p)));
            show("getFileGroup " + f, () -> UnixOrvane.getFileGroup(at(p)));
            show("isSymLink " + f, () -> UnixOrvane.isSymLink(at(p)));
            show("getSymLinkValue " + f, () -> UnixOrvane.getSymLinkValue(at(p)));
        }
        show("getGroupPermissions null", () -> UnixOrvane.getGroupPermissions(null));

        String w = at("scratch");
        show("setPermissions 7 5 1", () -> { UnixOrvane.setPermissions(w, 7, 5, 1); return mode(w); });
        show("setUserPermissions 6", () -> { UnixOrvane.setUserPermissions(w, 6); return mode(w); });
        show("setGroupPermissions 4", () -> { UnixOrvane.setGroupPermissions(w, 4); return mode(w); });
        show("setWorldPermissions 2", () -> { UnixOrvane.setWorldPermissions(w, 2); return mode(w); });
        show("setUIDBit 1", () -> { UnixOrvane.setUIDBit(w, 1); return mode(w); });
        show("setGIDBit 1", () -> { UnixOrvane.setGIDBit(w, 1); return mode(w); });
        show("setStickyBit 1", () -> { UnixOrvane.setStickyBit(w, 1); return mode(w); });
        show("setUIDBit 0", () -> { UnixOrvane.setUIDBit(w, 0); return mode(w); });
        show("setPermissions on big", () -> { UnixOrvane.setPermissions(at("big"), 6, 0, 0); return mode(at("big")); });
        show("setUserPermissions link",
                () -> { UnixOrvane.setUserPermissions(at("link"), 0); return mode(at("file0640")); });
        show("setUserPermissions missing", () -> { UnixOrvane.setUserPermissions(at("missing"), 6); return null; });
        show("setFileOwner by id", () -> { UnixOrvane.setFileOwner(w, uid); return UnixOrvane.getFileOwner(w); });
        show("setFileGroup by id", () -> { UnixOrvane.setFileGroup(w, gid); return UnixOrvane.getFileGroup(w); });
        show("setFileOwner by name", () -> {
            UnixOrvane.setFileOwner(at("big"), UnixOrvane.getFileOwner(w));
            return UnixOrvane.getFileOwner(at("big"));
        });
        show("setFileOwner no such user", () -> { UnixOrvane.setFileOwner(w, "no-such-user-orvane"); return null; });
        show("setFileGroup no such group", () -> { UnixOrvane.setFileGroup(w, "no-such-group-orvane"); return null; });
        show("setFileOwner missing", () -> { UnixOrvane.setFileOwner(at("missing"), uid); return null; });

        String made = at("made");
        show("createSymLink",
                () -> { UnixOrvane.createSymLink(made, "some/target"); return UnixOrvane.getSymLinkValue(made); });
        show("createSymLink again", () -> { UnixOrvane.createSymLink(made, "other"); return null; });
        show("isSymLink made", () -> UnixOrvane.isSymLink(made));
        show("symlinkDelete", () -> { UnixOrvane.symlinkDelete(made); return UnixOrvane.isSymLink(made); });
        show("symlinkDelete missing", () -> { UnixOrvane.symlinkDelete(made); return null; });

        show("getMountedFileSystems has /", () -> Arrays.asList(UnixOrvane.getMountedFileSystems()).contains("/"));
        show("getFileSystemSize", () -> UnixOrvane.getFileSystemSize(dir));
        show("getFreeSpace positive", () -> UnixOrvane.getFreeSpace(dir) > 0);
        show("getFreeSpace missing", () -> UnixOrvane.getFreeSpace(at("missing")));

        // The java.nio-style API's natives.
        Path big = Paths.get(at("big"));
        show("facts big", () -> facts(big));
        show("facts link", () -> facts(Paths.get(at("link"))));
        show("facts missing", () -> facts(Paths.get(at("missing"))));
        show("facts loop", () -> facts(Paths.get(at("loop1/x"))));
        Path s = Paths.get(w);
        show("setTimes 2041", () -> {
            FileTime t = FileTime.from(Instant.parse("2041-02-03T04:05:06.5Z"));
            PosixFiles.view(s).setTimes(t, t, null);
            return PosixFiles.facts(s).lastModifiedTime() + " " + PosixFiles.facts(s).lastAccessTime();
        });
        show("setMode 02755", () -> { PosixFiles.setMode(s, 02755); return facts(s); });
        show("setOwnerAndGroup", () -> {
            PosixFiles.setOwnerAndGroup(s, PosixFiles.lookupUser(uid), PosixFiles.lookupGroup(gid));
            return facts(s);
        });
        show("lookupUser missing", () -> PosixFiles.lookupUser("no-such-user-orvane"));
        Path made2 = Paths.get(at("made2"));
        show("createSymbolicLink", () -> {
            PosixFiles.createSymbolicLink(made2, Paths.get("a/b"));
            return PosixFiles.readSymbolicLink(made2);
        });
        show("createSymbolicLink again", () -> { PosixFiles.createSymbolicLink(made2, Paths.get("c")); return null; });
        show("readSymbolicLink file", () -> PosixFiles.readSymbolicLink(Paths.get(at("file0640"))));
        show("space total", () -> PosixFiles.space(Paths.get(dir)).total() == UnixOrvane.getFileSystemSize(dir));
        show("mounts has /", () -> PosixFiles.mounts().stream().anyMatch(m -> m.directory().equals("/")));

        // ACLs, extended attributes, capabilities and inode flags (PosixMetaNative).
        Path m = Paths.get(at("file0640"));
        show("setXattr", () -> {
            PosixFiles.setXattr(m, "user.check", new byte[] {1, 2});
            return Arrays.toString(PosixFiles.getXattr(m, "user.check"));
        });
        show("xattrNames", () -> PosixFiles.xattrNames(m).contains("user.check"));
        show("removeXattr", () -> {
            PosixFiles.removeXattr(m, "user.check");
            return PosixFiles.xattrNames(m).contains("user.check");
        });
        show("getXattr missing", () -> PosixFiles.getXattr(m, "user.none"));
        show("acl", () -> PosixFiles.acl(m).toString().replace('\n', ';'));
        show("setAcl", () -> {
            PosixFiles.setAcl(s, PosixAcl.parse("u::rw,u:" + uid + ":r,g::r,o::-"));
            return PosixFiles.acl(s).entries().size();
        });
        show("capabilities", () -> PosixFiles.capabilities(m).isEmpty());
        show("inodeFlags link", () -> PosixFiles.inodeFlags(Paths.get(at("link"))));
        show("inodeFlags file", () -> {
            Set<InodeFlag> flags = PosixFiles.inodeFlags(m);
            PosixFiles.setInodeFlags(m, flags);
            return flags.equals(PosixFiles.inodeFlags(m));
        });
        show("inodeFlags missing", () -> PosixFiles.inodeFlags(Paths.get(at("missing"))));
        show("copyMetadata", () -> PosixFiles.copyMetadata(m, s).size() + " " + facts(s));

        // Listings and roots by directory descriptor.
        show("list", () -> {
            List<String> names = new java.util.ArrayList<>();
            for (PosixEntry e : PosixFiles.list(Paths.get(dir))) {
                names.add(e.path().getFileName() + ":" + Integer.toOctalString(e.facts().mode())
                        + ":" + e.facts().size());
            }
            java.util.Collections.sort(names);
            return names.toString().replace("x".repeat(300), "<300 x>");
        });
        show("list missing", () -> PosixFiles.list(Paths.get(at("missing"))));
        try (PosixRoot root = PosixFiles.openRoot(Paths.get(dir))) {
            show("root facts big", () -> {
                PosixFacts f = root.facts(Paths.get("big"));
                return f.size() + " " + f.lastModifiedTime();
            });
            show("root escape", () -> root.facts(Paths.get("../..")));
            show("root acl", () -> root.acl(Paths.get("file0640")).toString().replace('\n', ';'));
            show("root setXattr", () -> {
                root.setXattr(Paths.get("scratch"), "user.root", new byte[] {3});
                return Arrays.toString(root.getXattr(Paths.get("scratch"), "user.root"))
                        + root.xattrNames(Paths.get("scratch")).contains("user.root");
            });
            show("root removeXattr", () -> {
                root.removeXattr(Paths.get("scratch"), "user.root");
                return root.xattrNames(Paths.get("scratch")).contains("user.root");
            });
            show("root xattr escape", () -> root.xattrNames(Paths.get("../x")));
            show("root xattr link", () -> root.getXattr(Paths.get("link/x"), "user.x"));
            show("root inodeFlags link", () -> root.inodeFlags(Paths.get("link")));
            show("root setInodeFlags", () -> {
                Set<InodeFlag> flags = root.inodeFlags(Paths.get("scratch"));
                root.setInodeFlags(Paths.get("scratch"), flags);
                return flags.equals(root.inodeFlags(Paths.get("scratch")));
            });
            show("root capabilities", () -> root.capabilities(Paths.get("suid4755")).isEmpty());
            show("root setCapabilities none", () -> {
                root.setCapabilities(Paths.get("scratch"), FileCapabilities.NONE);
                return root.capabilities(Paths.get("scratch")).isEmpty();
            });
            show("root copyMetadata", () -> root.copyMetadata(Paths.get("suid4755"),
                    Paths.get("scratch")).size() + " " + facts(s));
            show("root channel", () -> {
                try (java.nio.channels.SeekableByteChannel c = root.newByteChannel(
                        Paths.get("made4"), new java.util.HashSet<>(Arrays.asList(
                                StandardOpenOption.CREATE_NEW, StandardOpenOption.READ,
                                StandardOpenOption.WRITE)))) {
                    c.write(java.nio.ByteBuffer.wrap(new byte[] {1, 2, 3, 4}));
                    c.position(1);
                    java.nio.ByteBuffer b = java.nio.ByteBuffer.allocate(8);
                    int n = c.read(b);
                    c.truncate(2);
                    return n + " " + c.size();
                }
            });
            show("root directory, move, link", () -> {
                root.createDirectory(Paths.get("made5"), 0750);
                root.move(Paths.get("made4"), Paths.get("made5/moved"));
                root.createLink(Paths.get("made5/hard"), Paths.get("made5/moved"));
                PosixFacts f = root.facts(Paths.get("made5/hard"));
                root.delete(Paths.get("made5/hard"));
                root.delete(Paths.get("made5/moved"));
                root.delete(Paths.get("made5"));
                return f.linkCount() + " " + f.size();
            });
            show("root setOwnerAndGroup", () -> {
                root.setOwnerAndGroup(Paths.get("scratch"), PosixFiles.lookupUser(uid),
                        PosixFiles.lookupGroup(gid));
                return root.facts(Paths.get("scratch")).uid() == Integer.parseInt(uid);
            });
            show("root link", () -> {
                root.createSymbolicLink(Paths.get("made3"), Paths.get("x/y"));
                Path text = root.readSymbolicLink(Paths.get("made3"));
                root.delete(Paths.get("made3"));
                return text;
            });
        } catch (IOException e) {
            System.out.println("openRoot ! " + e);
        }
    }

    private static String facts(Path p) throws IOException {
        PosixFacts f = PosixFiles.facts(p);
        return "mode=" + Integer.toOctalString(f.mode()) + " type=" + f.type() + " size=" + f.size()
                + " links=" + f.linkCount() + " mtime=" + f.lastModifiedTime()
                + " uid=" + f.uid() + " gid=" + f.gid() + " blocks<64=" + (f.blocks() < 64);
    }

    private static String at(String name) {
        return name.isEmpty() ? "" : dir + "/" + name;
    }

    private static String mode(String path) throws IOException {
        return UnixOrvane.getUserPermissions(path) + "" + UnixOrvane.getGroupPermissions(path)
                + UnixOrvane.getWorldPermissions(path) + " suid=" + UnixOrvane.isSetUIDBit(path)
                + " sgid=" + UnixOrvane.isSetGIDBit(path) + " sticky="
                + UnixOrvane.isSetStickyBit(path);
    }

    private static void show(String what, Call call) {
        String result;
        try {
            result = "= " + call.run();
        } catch (IOException | RuntimeException e) {
            String message = String.valueOf(e.getMessage()).replace(dir, "DIR");
            Matcher m = ERRNO.matcher(message);
            if (m.find()) {
                int n = Integer.parseInt(m.group(1));
                message = m.replaceFirst("[" + NAMES.getOrDefault(n, n == 0 ? "0" : "errno " + n) + "]");
            }
            result = "! " + e.getClass().getSimpleName() + ": " + message;
        }
        System.out.println(what + " " + result);
    }
}
