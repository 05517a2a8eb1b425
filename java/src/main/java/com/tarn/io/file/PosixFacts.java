package com.tarn.io.file;

import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.time.Instant;
import java.util.Optional;
import java.util.Set;

/**
 * The status of one file, read by one system call ({@code statx}, or {@code fstatat} where the
 * kernel lacks it): a consistent snapshot, never of what a final symbolic link names. Besides
 * java.nio's {@link PosixFileAttributes} it gives the whole mode, the numeric ids, the set-id
 * and sticky bits, the link count, device and inode, the times to the nanosecond, and the
 * birth time where the file system keeps one. {@link #owner()} and {@link #group()} read the user and group
 * databases only when first asked; an id neither database knows is named by its decimal text.
 * A name read for one file serves the others of the same id for up to a second, so a job over
 * many files of few owners asks the databases once per owner, not once per file.
 *
 * <p>Instances are immutable but for those names, which are resolved at most once each and
 * safe to ask for from any thread.
 */
public final class PosixFacts implements PosixFileAttributes {
    /**
     * The longs of one record, in this order: st_mode, st_uid, st_gid, st_nlink, st_dev,
     * st_ino, st_rdev, st_size, st_blocks, then the access, modification, change and birth
     * times as seconds and nanoseconds, then 1 where the birth time is known (0: it is not).
     * The natives fill records in this layout ({@link #fromRecord}).
     */
    static final int RECORD_LONGS = 18;

    private static final int S_ISUID = 04000;
    private static final int S_ISGID = 02000;
    private static final int S_ISVTX = 01000;

    private final int mode;
    private final int uid;
    private final int gid;
    private final long linkCount;
    private final long device;
    private final long inode;
    private final long rdev;
    private final long size;
    private final long blocks;
    private final long atimeSec;
    private final long atimeNsec;
    private final long mtimeSec;
    private final long mtimeNsec;
    private final long ctimeSec;
    private final long ctimeNsec;
    private final long btimeSec;
    private final long btimeNsec;
    private final boolean birthKnown;
    private final byte[] name;
    private volatile PosixUser owner;
    private volatile PosixGroup group;

    private PosixFacts(long[] r, int o, byte[] name) {
        mode = (int) r[o];
        uid = (int) r[o + 1];
        gid = (int) r[o + 2];
        linkCount = r[o + 3];
        device = r[o + 4];
        inode = r[o + 5];
        rdev = r[o + 6];
        size = r[o + 7];
        blocks = r[o + 8];
        atimeSec = r[o + 9];
        atimeNsec = r[o + 10];
        mtimeSec = r[o + 11];
        mtimeNsec = r[o + 12];
        ctimeSec = r[o + 13];
        ctimeNsec = r[o + 14];
        btimeSec = r[o + 15];
        btimeNsec = r[o + 16];
        birthKnown = r[o + 17] != 0;
        this.name = name;
    }

    /**
     * The facts of the {@link #RECORD_LONGS} longs of record from offset (copied: the array
     * may be used again), with the entry name's bytes of a directory listing, or null.
     */
    static PosixFacts fromRecord(long[] record, int offset, byte[] nameBytesOrNull) {
        return new PosixFacts(record, offset, nameBytesOrNull);
    }

    /** The entry name's bytes given to {@link #fromRecord}, or null. */
    byte[] nameBytes() {
        return name;
    }

    /**
     * The whole {@code st_mode}: type bits, set-id and sticky bits and permissions.
     *
     * @return the mode
     */
    public int mode() {
        return mode;
    }

    /**
     * The type of the file.
     *
     * @return the type its mode gives
     */
    public PosixFileType type() {
        return PosixFileType.of(mode);
    }

    /**
     * The owner's user id.
     *
     * @return the uid (above {@code Integer.MAX_VALUE} as a negative int)
     */
    public int uid() {
        return uid;
    }

    /**
     * The group id.
     *
     * @return the gid (above {@code Integer.MAX_VALUE} as a negative int)
     */
    public int gid() {
        return gid;
    }

    /**
     * Whether the set-user-id bit is set.
     *
     * @return whether mode has 04000
     */
    public boolean isSetUid() {
        return (mode & S_ISUID) != 0;
    }

    /**
     * Whether the set-group-id bit is set.
     *
     * @return whether mode has 02000
     */
    public boolean isSetGid() {
        return (mode & S_ISGID) != 0;
    }

    /**
     * Whether the sticky bit is set.
     *
     * @return whether mode has 01000
     */
    public boolean isSticky() {
        return (mode & S_ISVTX) != 0;
    }

    /**
     * The number of hard links.
     *
     * @return st_nlink
     */
    public long linkCount() {
        return linkCount;
    }

    /**
     * The device of the file system that holds the file.
     *
     * @return st_dev
     */
    public long device() {
        return device;
    }

    /**
     * The inode number.
     *
     * @return st_ino
     */
    public long inode() {
        return inode;
    }

    /**
     * The device a character or block device file stands for.
     *
     * @return st_rdev (0 for other files)
     */
    public long rdev() {
        return rdev;
    }

    /**
     * The 512-byte blocks allocated to the file.
     *
     * @return st_blocks
     */
    public long blocks() {
        return blocks;
    }

    /**
     * The time of the last change of the file's status.
     *
     * @return ctime, to the nanosecond
     */
    public FileTime lastChangeTime() {
        return time(ctimeSec, ctimeNsec);
    }

    private static FileTime time(long seconds, long nanos) {
        return FileTime.from(Instant.ofEpochSecond(seconds, nanos));
    }

    @Override
    public FileTime lastModifiedTime() {
        return time(mtimeSec, mtimeNsec);
    }

    @Override
    public FileTime lastAccessTime() {
        return time(atimeSec, atimeNsec);
    }

    /**
     * The time the file was made, where the kernel and the file system say it ({@code statx}'s
     * {@code STATX_BTIME}: Linux 4.11 and later, on ext4, tmpfs, xfs, btrfs and others; not on
     * /proc, nor where the kernel lacks {@code statx}).
     *
     * @return the birth time to the nanosecond, or empty where it is not known
     */
    public Optional<FileTime> birthTime() {
        return birthKnown ? Optional.of(time(btimeSec, btimeNsec)) : Optional.empty();
    }

    /**
     * The birth time where it is known ({@link #birthTime()}), else the modification time, as
     * java.nio gives it where it reads the status with {@code statx} (JDK 17 and 25 do).
     *
     * @return the birth time, or the modification time
     */
    @Override
    public FileTime creationTime() {
        return birthKnown ? time(btimeSec, btimeNsec) : lastModifiedTime();
    }

    @Override
    public boolean isRegularFile() {
        return (mode & 0170000) == 0100000;
    }

    @Override
    public boolean isDirectory() {
        return (mode & 0170000) == 0040000;
    }

    @Override
    public boolean isSymbolicLink() {
        return (mode & 0170000) == 0120000;
    }

    @Override
    public boolean isOther() {
        return !isRegularFile() && !isDirectory() && !isSymbolicLink();
    }

    @Override
    public long size() {
        return size;
    }

    /**
     * The device and inode, which together name the file on this system.
     *
     * @return an object equal to the key of every status of the same file
     */
    @Override
    public Object fileKey() {
        return new FileKey(device, inode);
    }

    /**
     * The owner, its name read from the user database when first asked.
     *
     * @return the owning user
     */
    @Override
    public PosixUser owner() {
        PosixUser known = owner;
        if (known == null) {
            known = new PosixUser(uid, null);
            known.getName();
            owner = known;
        }
        return known;
    }

    /**
     * The group, its name read from the group database when first asked.
     *
     * @return the owning group
     */
    @Override
    public PosixGroup group() {
        PosixGroup known = group;
        if (known == null) {
            known = new PosixGroup(gid, null);
            known.getName();
            group = known;
        }
        return known;
    }

    /**
     * The nine permission bits.
     *
     * @return a new set of them
     */
    @Override
    public Set<PosixFilePermission> permissions() {
        return PosixModes.toPermissions(mode);
    }

    @Override
    public String toString() {
        return String.format("PosixFacts[mode=%06o, uid=%d, gid=%d, size=%d, inode=%d]",
                mode, Integer.toUnsignedLong(uid), Integer.toUnsignedLong(gid), size, inode);
    }

    private static final class FileKey {
        private final long device;
        private final long inode;

        FileKey(long device, long inode) {
            this.device = device;
            this.inode = inode;
        }

        @Override
        public boolean equals(Object other) {
            if (!(other instanceof FileKey)) {
                return false;
            }
            FileKey key = (FileKey) other;
            return key.device == device && key.inode == inode;
        }

        @Override
        public int hashCode() {
            return Long.hashCode(device) * 31 + Long.hashCode(inode);
        }

        @Override
        public String toString() {
            return "(dev=" + Long.toHexString(device) + ",ino=" + inode + ")";
        }
    }
}
