package com.tarn.io.file;

import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.util.Set;

/** Stand-in for the file status of the PosixFiles API. */
public final class PosixFacts implements PosixFileAttributes {
    static final int RECORD_LONGS = 15;
    private final long[] r;

    private PosixFacts(long[] record, int offset) {
        r = java.util.Arrays.copyOfRange(record, offset, offset + RECORD_LONGS);
    }

    static PosixFacts fromRecord(long[] record, int offset, byte[] nameBytesOrNull) {
        return new PosixFacts(record, offset);
    }

    /** @return the mode */
    public int mode() { return (int) r[0]; }
    /** @return the uid */
    public int uid() { return (int) r[1]; }
    /** @return the gid */
    public int gid() { return (int) r[2]; }
    /** @return the inode */
    public long inode() { return r[5]; }
    @Override public UserPrincipal owner() { return null; }
    @Override public GroupPrincipal group() { return null; }
    @Override public Set<PosixFilePermission> permissions() {
        StringBuilder s = new StringBuilder();
        for (int bit = 8; bit >= 0; bit--) s.append((mode() >> bit & 1) != 0 ? "rwx".charAt((8 - bit) % 3) : '-');
        return PosixFilePermissions.fromString(s.toString());
    }
    @Override public FileTime lastModifiedTime() { return FileTime.fromMillis(r[11] * 1000); }
    @Override public FileTime lastAccessTime() { return FileTime.fromMillis(r[9] * 1000); }
    @Override public FileTime creationTime() { return lastModifiedTime(); }
    @Override public boolean isRegularFile() { return (mode() & 0170000) == 0100000; }
    @Override public boolean isDirectory() { return (mode() & 0170000) == 0040000; }
    @Override public boolean isSymbolicLink() { return (mode() & 0170000) == 0120000; }
    @Override public boolean isOther() { return !isRegularFile() && !isDirectory() && !isSymbolicLink(); }
    @Override public long size() { return r[7]; }
    @Override public Object fileKey() { return null; }
}
