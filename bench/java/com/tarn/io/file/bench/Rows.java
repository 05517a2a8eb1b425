package com.tarn.io.file.bench;

import static java.nio.file.LinkOption.NOFOLLOW_LINKS;
import static java.nio.file.attribute.PosixFilePermission.GROUP_EXECUTE;
import static java.nio.file.attribute.PosixFilePermission.GROUP_READ;
import static java.nio.file.attribute.PosixFilePermission.GROUP_WRITE;
import static java.nio.file.attribute.PosixFilePermission.OTHERS_EXECUTE;
import static java.nio.file.attribute.PosixFilePermission.OTHERS_READ;
import static java.nio.file.attribute.PosixFilePermission.OTHERS_WRITE;
import static java.nio.file.attribute.PosixFilePermission.OWNER_EXECUTE;
import static java.nio.file.attribute.PosixFilePermission.OWNER_READ;
import static java.nio.file.attribute.PosixFilePermission.OWNER_WRITE;

import com.tarn.io.file.UnixOrvane;
import java.io.File;
import java.nio.file.FileStore;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileOwnerAttributeView;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.UserPrincipalLookupService;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.List;
import java.util.Set;

/**
 * The operations, each with its native call and its java.nio equivalent. The fixture's file has
 * mode 0640 and every update writes the state the file already has, so no call changes what the
 * next one sees.
 */
final class Rows {
    /** One operation: its name, its sides, the floor program's benchmark of the same system
     * calls, and whether the sides' results must agree. */
    record Row(String name, String floor, Op nativeOp, Op nio, boolean sameResult) {}

    private static final int S_IFMT = 0170000;
    private static final int S_IFLNK = 0120000;
    private static final Set<PosixFilePermission> MODE_0640 =
            EnumSet.of(OWNER_READ, OWNER_WRITE, GROUP_READ);

    private Rows() {}

    static List<Row> all(Fixture f) {
        String file = f.file();
        String link = f.link();
        String dir = f.dir();
        String uidText = Integer.toString(f.uid());
        String gidText = Integer.toString(f.gid());
        UserPrincipalLookupService lookup =
                FileSystems.getDefault().getUserPrincipalLookupService();
        List<Row> rows = new ArrayList<>();

        // Permission reads: lstat, three mode bits.
        rows.add(new Row("getUserPermissions", "lstat", () -> UnixOrvane.getUserPermissions(file),
                () -> triplet(perms(file), OWNER_READ, OWNER_WRITE, OWNER_EXECUTE), true));
        rows.add(new Row("getGroupPermissions", "lstat", () -> UnixOrvane.getGroupPermissions(file),
                () -> triplet(perms(file), GROUP_READ, GROUP_WRITE, GROUP_EXECUTE), true));
        rows.add(new Row("getWorldPermissions", "lstat", () -> UnixOrvane.getWorldPermissions(file),
                () -> triplet(perms(file), OTHERS_READ, OTHERS_WRITE, OTHERS_EXECUTE), true));

        // Permission updates: read the mode, change one class (or all), write it back.
        rows.add(new Row("setUserPermissions", "open+fstat+fchmodat2+close", () -> {
            UnixOrvane.setUserPermissions(file, 6);
            return 0;
        }, () -> setClass(file, OWNER_READ, OWNER_WRITE, null, OWNER_EXECUTE), true));
        rows.add(new Row("setGroupPermissions", "open+fstat+fchmodat2+close", () -> {
            UnixOrvane.setGroupPermissions(file, 4);
            return 0;
        }, () -> setClass(file, GROUP_READ, null, null, GROUP_WRITE, GROUP_EXECUTE), true));
        rows.add(new Row("setWorldPermissions", "open+fstat+fchmodat2+close", () -> {
            UnixOrvane.setWorldPermissions(file, 0);
            return 0;
        }, () -> setClass(file, null, null, null, OTHERS_READ, OTHERS_WRITE, OTHERS_EXECUTE),
                true));
        rows.add(new Row("setPermissions", "open+fstat+fchmodat2+close", () -> {
            UnixOrvane.setPermissions(file, 6, 4, 0);
            return 0;
        }, () -> {
            Files.getFileAttributeView(Path.of(file), PosixFileAttributeView.class, NOFOLLOW_LINKS)
                    .setPermissions(MODE_0640);
            return 0;
        }, true));

        // Set-id and sticky bits against the unix:mode attribute.
        rows.add(new Row("isSetUIDBit", "lstat", () -> UnixOrvane.isSetUIDBit(file),
                () -> bit(file, 04000), true));
        rows.add(new Row("isSetGIDBit", "lstat", () -> UnixOrvane.isSetGIDBit(file),
                () -> bit(file, 02000), true));
        rows.add(new Row("isSetStickyBit", "lstat", () -> UnixOrvane.isSetStickyBit(file),
                () -> bit(file, 01000), true));
        rows.add(new Row("setUIDBit", "open+fstat+fchmodat2+close", () -> {
            UnixOrvane.setUIDBit(file, 0);
            return 0;
        }, () -> clearBit(file, 04000), true));
        rows.add(new Row("setGIDBit", "open+fstat+fchmodat2+close", () -> {
            UnixOrvane.setGIDBit(file, 0);
            return 0;
        }, () -> clearBit(file, 02000), true));
        rows.add(new Row("setStickyBit", "open+fstat+fchmodat2+close", () -> {
            UnixOrvane.setStickyBit(file, 0);
            return 0;
        }, () -> clearBit(file, 01000), true));

        // Ownership: names of the ids, changes by name and by id (to the owner it has).
        rows.add(new Row("getFileOwner", "lstat+getpwuid_r",
                () -> keep(UnixOrvane.getFileOwner(file)),
                () -> keep(Files.getOwner(Path.of(file), NOFOLLOW_LINKS).getName()), true));
        rows.add(new Row("getFileGroup", "lstat+getgrgid_r",
                () -> keep(UnixOrvane.getFileGroup(file)),
                () -> keep(((GroupPrincipal) Files.getAttribute(Path.of(file), "posix:group",
                        NOFOLLOW_LINKS)).getName()), true));
        rows.add(new Row("setFileOwner by name", "getpwnam_r+lchown", () -> {
            UnixOrvane.setFileOwner(file, f.user());
            return 0;
        }, () -> {
            Files.getFileAttributeView(Path.of(file), FileOwnerAttributeView.class, NOFOLLOW_LINKS)
                    .setOwner(lookup.lookupPrincipalByName(f.user()));
            return 0;
        }, true));
        rows.add(new Row("setFileOwner by id", "lchown", () -> {
            UnixOrvane.setFileOwner(file, uidText);
            return 0;
        }, () -> {
            Files.getFileAttributeView(Path.of(file), FileOwnerAttributeView.class, NOFOLLOW_LINKS)
                    .setOwner(lookup.lookupPrincipalByName(uidText));
            return 0;
        }, true));
        rows.add(new Row("setFileGroup by name", "getgrnam_r+lchown", () -> {
            UnixOrvane.setFileGroup(file, f.group());
            return 0;
        }, () -> {
            Files.getFileAttributeView(Path.of(file), PosixFileAttributeView.class, NOFOLLOW_LINKS)
                    .setGroup(lookup.lookupPrincipalByGroupName(f.group()));
            return 0;
        }, true));
        rows.add(new Row("setFileGroup by id", "lchown", () -> {
            UnixOrvane.setFileGroup(file, gidText);
            return 0;
        }, () -> {
            Files.getFileAttributeView(Path.of(file), PosixFileAttributeView.class, NOFOLLOW_LINKS)
                    .setGroup(lookup.lookupPrincipalByGroupName(gidText));
            return 0;
        }, true));

        // Symbolic links.
        rows.add(new Row("isSymLink", "lstat", () -> UnixOrvane.isSymLink(link),
                () -> Files.isSymbolicLink(Path.of(link)) ? 1 : 0, true));
        rows.add(new Row("getSymLinkValue", "readlink",
                () -> keep(UnixOrvane.getSymLinkValue(link)),
                () -> keep(Files.readSymbolicLink(Path.of(link)).toString()), true));
        rows.add(new Row("createSymLink + symlinkDelete", "symlink+unlink", () -> {
            UnixOrvane.createSymLink(f.newLink(), f.linkText());
            UnixOrvane.symlinkDelete(f.newLink());
            return 0;
        }, () -> {
            Path created = Path.of(f.newLink());
            Files.createSymbolicLink(created, Path.of(f.linkText()));
            Files.delete(created);
            return 0;
        }, true));

        // File-system queries. As root the free space counts reserved blocks, which
        // getUsableSpace does not: the figures differ, the work (one statfs) does not.
        rows.add(new Row("getFreeSpace", "statfs+geteuid", () -> UnixOrvane.getFreeSpace(dir),
                () -> new File(dir).getUsableSpace(), false));
        rows.add(new Row("getFileSystemSize", "statfs", () -> UnixOrvane.getFileSystemSize(dir),
                () -> new File(dir).getTotalSpace(), true));
        rows.add(new Row("getMountedFileSystems", "mntent", () -> {
            String[] dirs = UnixOrvane.getMountedFileSystems();
            return keep(dirs, dirs == null ? 0 : dirs.length);
        }, () -> {
            long count = 0;
            for (FileStore store : FileSystems.getDefault().getFileStores()) {
                Sink.keep(store, 0);
                count++;
            }
            return count;
        }, false));
        return rows;
    }

    private static long keep(String s) {
        return Sink.keep(s, s == null ? -1 : s.length());
    }

    private static long keep(Object o, long n) {
        return Sink.keep(o, n);
    }

    private static Set<PosixFilePermission> perms(String file) throws Exception {
        return Files.getPosixFilePermissions(Path.of(file), NOFOLLOW_LINKS);
    }

    private static long triplet(Set<PosixFilePermission> p, PosixFilePermission r,
                                PosixFilePermission w, PosixFilePermission x) {
        return (p.contains(r) ? 4 : 0) | (p.contains(w) ? 2 : 0) | (p.contains(x) ? 1 : 0);
    }

    // Reads the permissions, adds and removes some (null entries are skipped), writes them.
    private static long setClass(String file, PosixFilePermission add1, PosixFilePermission add2,
                                 PosixFilePermission add3, PosixFilePermission... remove)
            throws Exception {
        PosixFileAttributeView view = Files.getFileAttributeView(Path.of(file),
                PosixFileAttributeView.class, NOFOLLOW_LINKS);
        PosixFileAttributes attributes = view.readAttributes();
        if (attributes.isSymbolicLink()) {
            return 0;
        }
        Set<PosixFilePermission> p = attributes.permissions();
        for (PosixFilePermission add : new PosixFilePermission[] {add1, add2, add3}) {
            if (add != null) {
                p.add(add);
            }
        }
        for (PosixFilePermission r : remove) {
            p.remove(r);
        }
        view.setPermissions(p);
        return 0;
    }

    private static long bit(String file, int bit) throws Exception {
        int mode = (Integer) Files.getAttribute(Path.of(file), "unix:mode", NOFOLLOW_LINKS);
        return (mode & bit) != 0 ? 1 : 0;
    }

    private static long clearBit(String file, int bit) throws Exception {
        Path p = Path.of(file);
        int mode = (Integer) Files.getAttribute(p, "unix:mode", NOFOLLOW_LINKS);
        if ((mode & S_IFMT) == S_IFLNK) {
            return 0;
        }
        Files.setAttribute(p, "unix:mode", mode & 07777 & ~bit, NOFOLLOW_LINKS);
        return 0;
    }
}
