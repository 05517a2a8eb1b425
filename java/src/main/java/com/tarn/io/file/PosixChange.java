package com.tarn.io.file;

import java.util.Arrays;

/**
 * A change that a walk ({@link PosixFiles#walk(java.nio.file.Path, PosixChange,
 * PosixChangeWalker)}) makes itself to every entry it reaches: a new mode, or a new owner and
 * group. The entries of a directory are changed together in one call to the library, each
 * held by its name relative to the directory's descriptor ({@code O_PATH | O_NOFOLLOW}, never
 * through a symbolic link) and changed on that descriptor when it holds the file listed, so
 * that a recursive change costs one call a directory rather than one an entry. A mode is
 * computed from the mode the file has at the moment of its change.
 *
 * <p>A mode change is made to an entry before it is visited, a directory's before its entries
 * are read (so that a mode that lets it be read does so in time); a symbolic link has no mode
 * of its own and is left alone. An ownership change is made to a link itself, and to a
 * directory after its entries (before {@link PosixWalker#leave}). The start is answered as
 * any directory below it: {@link java.nio.file.FileVisitResult#SKIP_SUBTREE} leaves its
 * entries unchanged, and an ownership change is then still made to the start itself.
 */
public final class PosixChange {
    /** The new mode of each entry. */
    @FunctionalInterface
    public interface ModeRule {
        /**
         * The mode to set. The walk asks once for each distinct pair of arguments and keeps the
         * answer: a rule must depend on nothing else.
         *
         * @param mode the 12 low bits of the entry's mode (permissions, set-id, sticky)
         * @param directory whether the entry is a directory
         * @return the 12 low bits to set
         */
        int newMode(int mode, boolean directory);
    }

    private static final int MODE_BITS = 07777;
    private static final int TYPE_MASK = 0170000;
    private static final int TYPE_DIRECTORY = 0040000;
    private static final int TYPE_LINK = 0120000;
    private static final int DIRECTORY_KEY = 010000;

    final int kind;
    final int uid;
    final int gid;
    final boolean everyEntry;
    private final ModeRule rule;
    /** The rule's answers by mode and type, -1 where not asked yet; one per walk. */
    private final int[] modes;

    private PosixChange(int kind, ModeRule rule, int uid, int gid, boolean everyEntry) {
        this.kind = kind;
        this.rule = rule;
        this.uid = uid;
        this.gid = gid;
        this.everyEntry = everyEntry;
        this.modes = rule == null ? null : new int[2 * DIRECTORY_KEY];
        if (modes != null) {
            Arrays.fill(modes, -1);
        }
    }

    /**
     * A new mode for every entry but symbolic links.
     *
     * @param rule the new mode from the old
     * @return the change
     */
    public static PosixChange mode(ModeRule rule) {
        if (rule == null) {
            throw new NullPointerException("rule");
        }
        return new PosixChange(PosixTreeNative.CHANGE_MODE, rule, -1, -1, false);
    }

    /**
     * A new owner and group, by number, for every entry, a symbolic link itself.
     *
     * @param uid the user id, or -1 to keep each entry's
     * @param gid the group id, or -1 to keep each entry's
     * @return the change
     */
    public static PosixChange owner(int uid, int gid) {
        return new PosixChange(PosixTreeNative.CHANGE_OWNER, null, uid, gid, false);
    }

    /**
     * The same change, with every entry visited after its change. Without it the walker
     * visits the start, the directories (and leaves them) and hears of every failure, but
     * not of the other entries changed as asked; and an ownership change then reads the
     * status of directories alone, as it needs no more: the facts of another entry whose
     * change failed hold its type alone (its ids, size and times are 0).
     *
     * @return the change
     */
    public PosixChange visitingEveryEntry() {
        return new PosixChange(kind, rule, uid, gid, true);
    }

    /** Whether a walk reads the status of directories alone (the others' type is enough). */
    boolean statusesOfDirectories() {
        return kind == PosixTreeNative.CHANGE_OWNER && !everyEntry;
    }

    /** Whether a directory is changed after its entries. */
    boolean postorder() {
        return kind == PosixTreeNative.CHANGE_OWNER;
    }

    /**
     * What changeEntries is given for an entry of this st_mode: the mode to set, 0 for an
     * ownership change, -1 for an entry left alone (a link's mode; a directory whose
     * ownership changes after its entries, when inDirectory).
     */
    int target(int stMode, boolean inDirectory) {
        int type = stMode & TYPE_MASK;
        boolean directory = type == TYPE_DIRECTORY;
        if (kind == PosixTreeNative.CHANGE_OWNER) {
            return inDirectory && directory ? -1 : 0;
        }
        if (type == TYPE_LINK) {
            return -1;
        }
        int key = (stMode & MODE_BITS) | (directory ? DIRECTORY_KEY : 0);
        int known = modes[key];
        if (known < 0) {
            known = rule.newMode(stMode & MODE_BITS, directory) & MODE_BITS;
            modes[key] = known;
        }
        return known;
    }
}
