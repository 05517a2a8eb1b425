package com.tarn.io.file.bench;

import java.util.HashMap;
import java.util.Map;
import jnr.posix.FileStat;
import jnr.posix.POSIX;
import jnr.posix.POSIXFactory;

/**
 * The jnr-posix side, for the operations it has: lstat mode bits, chmod, lchown (with the name
 * look-ups), readlink, symlink and unlink. Each does the same job as the native: an update reads
 * the mode with lstat first, keeps the bits it does not change and leaves a link alone. One
 * status record is reused, jnr-posix's fastest form. Loaded by name, so that the harness runs
 * without jnr-posix too.
 *
 * <p>Its mode updates are lstat, then chmod by path: a link swapped in between has its target
 * changed. The native holds the file and writes through the descriptor, which costs more, so
 * the report marks those rows as racing and sets no jnr-posix target for them.
 */
final class JnrRows {
    private static final int S_IFMT = 0170000;
    private static final int S_IFLNK = 0120000;

    private JnrRows() {}

    static Map<String, Op> all(Fixture f) {
        POSIX posix = POSIXFactory.getNativePOSIX();
        FileStat st = posix.allocateStat();
        String file = f.file();
        String link = f.link();
        String uidText = Integer.toString(f.uid());
        String gidText = Integer.toString(f.gid());
        Map<String, Op> ops = new HashMap<>();

        ops.put("getUserPermissions", () -> (mode(posix, st, file) >> 6) & 7);
        ops.put("getGroupPermissions", () -> (mode(posix, st, file) >> 3) & 7);
        ops.put("getWorldPermissions", () -> mode(posix, st, file) & 7);
        ops.put("setUserPermissions", () -> update(posix, st, file, 0700, 0600));
        ops.put("setGroupPermissions", () -> update(posix, st, file, 0070, 0040));
        ops.put("setWorldPermissions", () -> update(posix, st, file, 0007, 0));
        ops.put("setPermissions", () -> update(posix, st, file, 0777, 0640));
        ops.put("isSetUIDBit", () -> (mode(posix, st, file) & 04000) != 0 ? 1 : 0);
        ops.put("isSetGIDBit", () -> (mode(posix, st, file) & 02000) != 0 ? 1 : 0);
        ops.put("isSetStickyBit", () -> (mode(posix, st, file) & 01000) != 0 ? 1 : 0);
        ops.put("setUIDBit", () -> update(posix, st, file, 04000, 0));
        ops.put("setGIDBit", () -> update(posix, st, file, 02000, 0));
        ops.put("setStickyBit", () -> update(posix, st, file, 01000, 0));
        ops.put("getFileOwner", () -> {
            mode(posix, st, file);
            String name = posix.getpwuid(st.uid()).getLoginName();
            return Sink.keep(name, name.length());
        });
        ops.put("getFileGroup", () -> {
            mode(posix, st, file);
            String name = posix.getgrgid(st.gid()).getName();
            return Sink.keep(name, name.length());
        });
        ops.put("setFileOwner by name", () -> check(posix,
                posix.lchown(file, (int) posix.getpwnam(f.user()).getUID(), -1)));
        ops.put("setFileOwner by id",
                () -> check(posix, posix.lchown(file, Integer.parseInt(uidText), -1)));
        ops.put("setFileGroup by name", () -> check(posix,
                posix.lchown(file, -1, (int) posix.getgrnam(f.group()).getGID())));
        ops.put("setFileGroup by id",
                () -> check(posix, posix.lchown(file, -1, Integer.parseInt(gidText))));
        ops.put("isSymLink", () -> (mode(posix, st, link) & S_IFMT) == S_IFLNK ? 1 : 0);
        ops.put("getSymLinkValue", () -> {
            String text = posix.readlink(link);
            return Sink.keep(text, text.length());
        });
        ops.put("createSymLink + symlinkDelete", () -> {
            check(posix, posix.symlink(f.linkText(), f.newLink()));
            return check(posix, posix.unlink(f.newLink()));
        });
        return ops;
    }

    private static int mode(POSIX posix, FileStat st, String path) throws Exception {
        check(posix, posix.lstat(path, st));
        return st.mode();
    }

    // lstat, then chmod with the bits of clear replaced by those of set; a link is left alone.
    private static long update(POSIX posix, FileStat st, String path, int clear, int set)
            throws Exception {
        int mode = mode(posix, st, path);
        if ((mode & S_IFMT) == S_IFLNK) {
            return 0;
        }
        return check(posix, posix.chmod(path, (mode & 07777 & ~clear) | set));
    }

    private static long check(POSIX posix, int rc) throws Exception {
        if (rc < 0) {
            throw new java.io.IOException("jnr-posix: errno " + posix.errno());
        }
        return rc;
    }
}
