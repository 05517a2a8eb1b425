package com.tarn.io.file;

import java.util.Collections;
import java.util.EnumSet;
import java.util.Set;

/**
 * The inode flags of a file ({@code FS_IOC_GETFLAGS}), in the order {@code lsattr} shows them,
 * each with its letter there. Which a file system keeps, and which a process may change, is
 * the file system's and the kernel's to say: some are shown only ({@link #EXTENTS},
 * {@link #INDEXED}, {@link #ENCRYPTED}, {@link #INLINE_DATA}, {@link #VERITY} and, once set,
 * {@link #CASEFOLD}), and {@link #IMMUTABLE} and {@link #APPEND_ONLY} need
 * {@code CAP_LINUX_IMMUTABLE}.
 */
public enum InodeFlag {
    /** s: secure deletion. */
    SECURE_DELETION('s', 0x00000001),
    /** u: undeletable. */
    UNDELETE('u', 0x00000002),
    /** S: synchronous updates. */
    SYNCHRONOUS_UPDATES('S', 0x00000008),
    /** D: synchronous directory updates. */
    SYNCHRONOUS_DIRECTORY_UPDATES('D', 0x00010000),
    /** i: immutable: no change at all, not even by root. */
    IMMUTABLE('i', 0x00000010),
    /** a: append only. */
    APPEND_ONLY('a', 0x00000020),
    /** d: left out by dump. */
    NO_DUMP('d', 0x00000040),
    /** A: no access time updates. */
    NO_ATIME('A', 0x00000080),
    /** c: compressed by the file system. */
    COMPRESSED('c', 0x00000004),
    /** E: encrypted (shown only). */
    ENCRYPTED('E', 0x00000800),
    /** j: data journaled. */
    JOURNALED_DATA('j', 0x00004000),
    /** I: an indexed directory (shown only). */
    INDEXED('I', 0x00001000),
    /** t: no tail merging. */
    NO_TAIL_MERGING('t', 0x00008000),
    /** T: the top of a directory hierarchy. */
    TOP_OF_HIERARCHY('T', 0x00020000),
    /** e: extents (shown only). */
    EXTENTS('e', 0x00080000),
    /** C: no copy on write. */
    NO_COPY_ON_WRITE('C', 0x00800000),
    /** x: direct access (DAX). */
    DAX('x', 0x02000000),
    /** F: case-insensitive directory. */
    CASEFOLD('F', 0x40000000),
    /** N: data inline in the inode (shown only). */
    INLINE_DATA('N', 0x10000000),
    /** P: project id inherited. */
    PROJECT_INHERIT('P', 0x20000000),
    /** V: fs-verity protected (shown only). */
    VERITY('V', 0x00100000),
    /** m: not compressed. */
    NO_COMPRESSION('m', 0x00000400);

    private static final InodeFlag[] ALL = values();

    /** The bits of every flag here. */
    static final int ALL_BITS = bits(EnumSet.allOf(InodeFlag.class));

    private final char letter;
    private final int bit;

    InodeFlag(char letter, int bit) {
        this.letter = letter;
        this.bit = bit;
    }

    /**
     * The flag's letter, as lsattr shows it and chattr takes it.
     *
     * @return the letter
     */
    public char letter() {
        return letter;
    }

    /**
     * The flag's bit in the kernel's flag word ({@code FS_*_FL}).
     *
     * @return the bit
     */
    public int bit() {
        return bit;
    }

    /**
     * The flag of a letter.
     *
     * @param letter a letter lsattr shows
     * @return its flag
     * @throws IllegalArgumentException for a letter of no flag
     */
    public static InodeFlag ofLetter(char letter) {
        for (InodeFlag flag : ALL) {
            if (flag.letter == letter) {
                return flag;
            }
        }
        throw new IllegalArgumentException("no inode flag has the letter '" + letter + "'");
    }

    /**
     * The flags of a flag word, bits of no flag here left out.
     *
     * @param bits the kernel's flag word
     * @return an unmodifiable set of its flags
     */
    public static Set<InodeFlag> of(int bits) {
        Set<InodeFlag> flags = EnumSet.noneOf(InodeFlag.class);
        for (InodeFlag flag : ALL) {
            if ((bits & flag.bit) != 0) {
                flags.add(flag);
            }
        }
        return Collections.unmodifiableSet(flags);
    }

    static int bits(Set<InodeFlag> flags) {
        int bits = 0;
        for (InodeFlag flag : flags) {
            bits |= flag.bit;
        }
        return bits;
    }

    /**
     * The flags as lsattr shows them: one letter or '-' for each flag, in this order.
     *
     * @param flags the flags
     * @return 22 characters
     */
    public static String letters(Set<InodeFlag> flags) {
        StringBuilder text = new StringBuilder(ALL.length);
        for (InodeFlag flag : ALL) {
            text.append(flags.contains(flag) ? flag.letter : '-');
        }
        return text.toString();
    }

    /** What changes from old to bits, as chattr's "+i -a". */
    static String change(int old, int bits) {
        StringBuilder on = new StringBuilder();
        StringBuilder off = new StringBuilder();
        for (InodeFlag flag : ALL) {
            if ((bits & flag.bit) != 0 && (old & flag.bit) == 0) {
                on.append(flag.letter);
            } else if ((bits & flag.bit) == 0 && (old & flag.bit) != 0) {
                off.append(flag.letter);
            }
        }
        String text = (on.length() > 0 ? "+" + on : "")
                + (on.length() > 0 && off.length() > 0 ? " " : "")
                + (off.length() > 0 ? "-" + off : "");
        return text;
    }
}
