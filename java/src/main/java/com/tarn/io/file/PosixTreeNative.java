package com.tarn.io.file;

/**
 * The natives under walks and {@link PosixRoot}: directories read in batches, and every operation
 * relative to a directory descriptor. A path given with a descriptor is resolved beneath it:
 * no symbolic link is followed at any component and a {@code ..} that climbs above it fails
 * with EXDEV. A path is given as its bytes: a zero byte in it fails with EINVAL, an empty one
 * with ENOENT, one of 4096 bytes or more with ENAMETOOLONG.
 *
 * <p>Failures come back as errno values, as from {@link PosixNative}: a native that only acts
 * returns 0 or the errno; one that gives something back (a descriptor, an array) returns it, or
 * -1 (null) with the errno in {@code errno[0]}. The Java side builds the exception
 * ({@link PosixErrors}).
 */
final class PosixTreeNative {
    static {
        NativeLoader.load();
    }

    /** The process's working directory as a descriptor (AT_FDCWD). */
    static final int WORKING_DIRECTORY = -100;

    /** {@link #openDirectory}: open for reading its entries (else O_PATH, a handle only). */
    static final int OPEN_READ = 1;
    /** {@link #openDirectory}: resolve beneath the descriptor, following no link at all
     *  (else the path is resolved as any other, but for a final link, which is refused). */
    static final int OPEN_BENEATH = 2;
    /** {@link #openDirectory} without {@link #OPEN_BENEATH}: a final link is followed too. */
    static final int OPEN_FOLLOW = 4;
    /** {@link #openDirectory}: resolve beneath the descriptor, following links while they
     *  stay beneath it; a final link is refused, or followed too with {@link #OPEN_FOLLOW}. */
    static final int OPEN_INSIDE = 8;

    /** {@link #readBatch}: the status read of directories alone (and of entries whose type
     *  the directory does not give); the others' facts hold their type alone. */
    static final int READ_TYPES = 1;

    /** The longs of {@link #readBatch}'s cursor, and their slots. */
    static final int CURSOR_LONGS = 4;
    static final int CURSOR_COOKIE = 0;
    static final int CURSOR_END = 1;
    static final int CURSOR_COUNT = 2;
    static final int CURSOR_NAMES_END = 3;

    /** The longs of one entry of {@link #readBatch}: the name's offset and length in the
     *  names, the errno of its status read (0 when its facts follow), then the facts
     *  ({@link PosixFacts#RECORD_LONGS}). */
    static final int ENTRY_LONGS = 3 + PosixFacts.RECORD_LONGS;

    /** {@link #changeEntries}: each entry's mode set to its target, never through a link. */
    static final int CHANGE_MODE = 1;
    /** {@link #changeEntries}: each entry given to uid and gid (-1 keeps one), a link itself. */
    static final int CHANGE_OWNER = 2;
    /** {@link #changeEntry} with {@link #CHANGE_MODE}: the mode set whatever the current one
     *  is (never {@link #ENTRY_STALE}). */
    static final int ANY_MODE = 8;

    /** An outcome of {@link #changeEntries} and {@link #changeEntry}: the entry left alone. */
    static final int ENTRY_LEFT_ALONE = -1;
    /** An outcome of {@link #changeEntries} and {@link #changeEntry}: the name now holds
     *  another file than the one listed (its device or inode differ, or for a listing that
     *  read the type alone, its type); nothing changed. */
    static final int ENTRY_SWAPPED = -2;
    /** An outcome of {@link #changeEntries} and {@link #changeEntry} for a mode change: the
     *  file is the one listed, but its mode is no longer the listing's, so a target computed
     *  from the listing may be wrong; nothing changed. */
    static final int ENTRY_STALE = -3;

    private PosixTreeNative() {}

    /** A descriptor of the directory path names from dirfd, or -1 with the errno in
     *  {@code errno[0]}. */
    static native int openDirectory(int dirfd, byte[] path, int how, int[] errno);

    /** Closes a descriptor: 0 or the errno. */
    static native int close(int fd);

    /**
     * Reads the next batch of the entries of the directory fd, but "." and "..", from the
     * place {@code cursor[CURSOR_COOKIE]} names (0: its first entry), each with the facts of
     * an fstatat relative to fd: {@link #ENTRY_LONGS} longs an entry into records from entry
     * index from on, at most limit entries (no less than 12), their names' bytes into names
     * from namesFrom on (each record's name offset counts from the array's start; room for
     * 288 bytes at least). The batch is one or a few getdents64 reads, each no larger than
     * what is left of the room, so nothing read is lost; it ends at the directory's end or
     * when little room is left. The cursor then holds the next batch's cookie, 1 in
     * {@code CURSOR_END} at the directory's end, the entries read in {@code CURSOR_COUNT}
     * and the names' end in {@code CURSOR_NAMES_END}. With self not null, the facts of the
     * directory itself (an fstat) are written to it first. No array is made: a walk reads
     * every batch into the same arrays. Returns 0 or the errno (the cursor then as it was).
     */
    static native int readBatch(int fd, int how, long[] self, long[] records, int from,
            int limit, byte[] names, int namesFrom, long[] cursor);

    /**
     * Changes the count entries of a batch of {@link #readBatch} from entry index from on,
     * by their names relative to fd: entry i gets the change of kind when
     * {@code targets[i] >= 0} (for {@link #CHANGE_MODE} the mode to set), and
     * {@code errnos[i]} tells the outcome: 0 when made, the errno when it failed,
     * {@link #ENTRY_LEFT_ALONE}, {@link #ENTRY_SWAPPED} or {@link #ENTRY_STALE}. Each entry
     * is opened by its name with {@code O_PATH | O_NOFOLLOW}, its device and inode compared
     * with the listing's and, for a mode change, its mode, and the change made on that
     * descriptor. An ownership change of an entry whose listing read its type alone (no
     * device and inode to compare) is made by its name, as it depends on nothing listed.
     * Returns 0, or the errno when the arrays do not fit.
     */
    static native int changeEntries(int fd, byte[] names, long[] records, int from,
            int count, int kind, int[] targets, int uid, int gid, int[] errnos);

    /**
     * One change of kind ({@link #CHANGE_MODE}, with {@link #ANY_MODE} or not, or
     * {@link #CHANGE_OWNER}) of what path names beneath dirfd, checked as each entry of
     * {@link #changeEntries} against facts, the listing's record of it (a device and inode
     * both 0: the type alone compared). Returns 0, the errno, {@link #ENTRY_SWAPPED} or
     * {@link #ENTRY_STALE}; for the last two, facts then holds the file's facts as they are.
     */
    static native int changeEntry(int dirfd, byte[] path, long[] facts, int kind, int target,
            int uid, int gid);

    /** The facts of what path names beneath dirfd, a final link itself. */
    static native int facts(int dirfd, byte[] path, long[] record);

    /** The 12 low bits of mode, never through a link (EOPNOTSUPP for one). */
    static native int setMode(int dirfd, byte[] path, int mode);

    /** fchownat with AT_SYMLINK_NOFOLLOW; -1 leaves that id. */
    static native int setOwner(int dirfd, byte[] path, int uid, int gid);

    static native int createSymbolicLink(int dirfd, byte[] path, byte[] target);

    /** The link's text, or null with the errno in {@code errno[0]}. */
    static native byte[] readSymbolicLink(int dirfd, byte[] path, int[] errno);

    /** unlinkat, or for a directory unlinkat with AT_REMOVEDIR. */
    static native int delete(int dirfd, byte[] path);
}
