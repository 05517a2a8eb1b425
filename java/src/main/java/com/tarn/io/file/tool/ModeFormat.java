package com.tarn.io.file.tool;

/** Mode bits as text, the way {@code ls -l} and {@code stat} show them. */
final class ModeFormat {
    static final int SET_UID = 04000;
    static final int SET_GID = 02000;
    static final int STICKY = 01000;
    static final int ALL = 07777;

    private ModeFormat() {}

    /**
     * The nine permission characters, such as {@code rwsr-x--T}: in each class's execute place
     * a set-id bit (owner, group) or the sticky bit (others) shows as {@code s} or {@code t}
     * with execute and as {@code S} or {@code T} without.
     */
    static String symbolic(int mode) {
        StringBuilder text = new StringBuilder(9);
        appendClass(text, mode >> 6, (mode & SET_UID) != 0, 's');
        appendClass(text, mode >> 3, (mode & SET_GID) != 0, 's');
        appendClass(text, mode, (mode & STICKY) != 0, 't');
        return text.toString();
    }

    /** The twelve mode bits as four octal digits, such as {@code 4755} or {@code 0644}. */
    static String octal(int mode) {
        // By hand: the first String.format of a VM sets up its formatter and pattern classes,
        // which costs the tool's start more than all the rest of a stat.
        int bits = mode & ALL;
        char[] digits = new char[4];
        for (int i = 3; i >= 0; i--, bits >>= 3) {
            digits[i] = (char) ('0' + (bits & 7));
        }
        return new String(digits);
    }

    private static void appendClass(StringBuilder text, int triplet, boolean special, char mark) {
        text.append((triplet & 4) != 0 ? 'r' : '-');
        text.append((triplet & 2) != 0 ? 'w' : '-');
        boolean execute = (triplet & 1) != 0;
        if (special) {
            text.append(execute ? mark : Character.toUpperCase(mark));
        } else {
            text.append(execute ? 'x' : '-');
        }
    }
}
