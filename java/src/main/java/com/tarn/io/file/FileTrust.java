package com.tarn.io.file;

import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.Map;

/**
 * Whether a file or directory can be changed by a user other than this process's effective
 * user and root. Every fact is read with {@code lstat} (the "unix" attribute view without
 * following a final link), so a symbolic link is judged as the link it is.
 */
final class FileTrust {
    private static final int TYPE_MASK = 0170000;
    private static final int TYPE_DIRECTORY = 0040000;
    private static final int TYPE_LINK = 0120000;
    private static final int TYPE_REGULAR = 0100000;
    private static final int STICKY = 01000;
    private static final int GROUP_OR_OTHERS_WRITE = 0022;

    /** The kind of directory a rule is applied to. */
    enum Rule {
        /**
         * A directory in which names are created: a sticky one may be writable by others,
         * since nobody but an entry's owner (and root) can then move or remove that entry.
         */
        STICKY_ALLOWED(" and not writable by group or others unless sticky"),
        /** A directory whose existing names are trusted: nobody else may add one. */
        NOBODY_ELSE_WRITES(" and not writable by group or others");

        private final String writers;

        Rule(String writers) {
            this.writers = writers;
        }

        String describe(int euid) {
            return "owned by root or by this process's user (uid " + euid + ")" + writers;
        }
    }

    /** One lstat record: who owns the file, its mode and its identity. */
    static final class Facts {
        final int uid;
        final int mode;
        final long device;
        final long inode;
        final long size;

        Facts(int uid, int mode, long device, long inode, long size) {
            this.uid = uid;
            this.mode = mode;
            this.device = device;
            this.inode = inode;
            this.size = size;
        }

        boolean isDirectory() {
            return (mode & TYPE_MASK) == TYPE_DIRECTORY;
        }

        boolean isLink() {
            return (mode & TYPE_MASK) == TYPE_LINK;
        }

        boolean isRegular() {
            return (mode & TYPE_MASK) == TYPE_REGULAR;
        }

        boolean sameFile(Facts other) {
            return device == other.device && inode == other.inode;
        }

        /** "owned by uid U with mode 0MMMM", as the refusals say it. */
        String ownerAndMode() {
            String octal = Integer.toOctalString(mode & 07777);
            return "owned by uid " + uid + " with mode " + "0000".substring(octal.length())
                    + octal;
        }
    }

    private FileTrust() {}

    /** The lstat record of {@code path}. */
    static Facts lstat(Path path) throws IOException {
        Map<String, Object> a = Files.readAttributes(path, "unix:uid,mode,dev,ino,size",
                LinkOption.NOFOLLOW_LINKS);
        return new Facts((Integer) a.get("uid"), (Integer) a.get("mode"), (Long) a.get("dev"),
                (Long) a.get("ino"), (Long) a.get("size"));
    }

    /**
     * The effective user id of this process, from /proc/self/status.
     *
     * @throws IOException when the status cannot be read or has no Uid line
     */
    static int effectiveUid() throws IOException {
        // The line is "Uid:" and the real, effective, saved and file-system ids, each after a
        // tab. Read through java.io: the first use of NIO's channels costs milliseconds.
        ByteArrayOutputStream status = new ByteArrayOutputStream(4096);
        try (FileInputStream in = new FileInputStream("/proc/self/status")) {
            byte[] buffer = new byte[4096];
            for (int n; (n = in.read(buffer)) > 0; ) {
                status.write(buffer, 0, n);
            }
        }
        String text = new String(status.toByteArray(), StandardCharsets.ISO_8859_1);
        int line = text.startsWith("Uid:") ? 0 : text.indexOf("\nUid:") + 1;
        if (line > 0 || text.startsWith("Uid:")) {
            int real = text.indexOf('\t', line);
            int effective = real < 0 ? -1 : text.indexOf('\t', real + 1);
            if (effective > 0) {
                int end = effective + 1;
                while (end < text.length() && Character.isDigit(text.charAt(end))) {
                    end++;
                }
                if (end > effective + 1) {
                    return Integer.parseInt(text.substring(effective + 1, end));
                }
            }
        }
        throw new IOException("/proc/self/status has no Uid line");
    }

    static boolean trustedOwner(Facts facts, int euid) {
        return facts.uid == 0 || facts.uid == euid;
    }

    /** Whether nobody but root and {@code euid} can change the directory under {@code rule}. */
    static boolean trustedDirectory(Facts facts, int euid, Rule rule) {
        if (!facts.isDirectory() || !trustedOwner(facts, euid)) {
            return false;
        }
        if ((facts.mode & GROUP_OR_OTHERS_WRITE) == 0) {
            return true;
        }
        return rule == Rule.STICKY_ALLOWED && (facts.mode & STICKY) != 0;
    }

    /**
     * Finds the first directory in the chain from {@code realDirectory} up to / that others
     * can change: {@code realDirectory} itself under {@code rule}, every directory above it
     * under {@link Rule#STICKY_ALLOWED} (a sticky parent keeps its entries where they are).
     *
     * @param realDirectory an absolute path without symbolic links ({@code toRealPath})
     * @return null when the whole chain is trusted, else what is wrong, naming the directory,
     *     its owner and mode
     */
    static String untrustedInChain(Path realDirectory, int euid, Rule rule) throws IOException {
        Rule applied = rule;
        for (Path dir = realDirectory; dir != null; dir = dir.getParent()) {
            Facts facts = lstat(dir);
            if (!trustedDirectory(facts, euid, applied)) {
                String what = dir.equals(realDirectory) ? "it" : "the directory above it, "
                        + dir + ",";
                return what + (facts.isDirectory() ? " is " : " is no directory, ")
                        + facts.ownerAndMode();
            }
            applied = Rule.STICKY_ALLOWED;
        }
        return null;
    }
}
