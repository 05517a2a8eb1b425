package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.UserPrincipal;
import java.time.Instant;
import java.util.Set;

/** The PosixFileAttributeView of {@link PosixFiles#view}: every call one of PosixFiles'. */
final class PosixView implements PosixFileAttributeView {
    private final String text;
    private final byte[] bytes;

    PosixView(String text, byte[] bytes) {
        this.text = text;
        this.bytes = bytes;
    }

    @Override
    public String name() {
        return "posix";
    }

    @Override
    public PosixFacts readAttributes() throws IOException {
        return PosixFiles.facts(text, bytes);
    }

    /** Null leaves a time as it is; the creation time, which Linux does not let be set, is
     * ignored, as java.nio ignores it. */
    @Override
    public void setTimes(FileTime lastModifiedTime, FileTime lastAccessTime, FileTime createTime)
            throws IOException {
        if (lastModifiedTime == null && lastAccessTime == null) {
            return;
        }
        long[] times = new long[4];
        put(times, 0, lastAccessTime);
        put(times, 2, lastModifiedTime);
        PosixFiles.setTimes(text, bytes, times);
    }

    private static void put(long[] times, int at, FileTime time) {
        if (time == null) {
            times[at + 1] = -1;
            return;
        }
        Instant instant = time.toInstant();
        times[at] = instant.getEpochSecond();
        times[at + 1] = instant.getNano();
    }

    @Override
    public void setPermissions(Set<PosixFilePermission> permissions) throws IOException {
        int bits = PosixModes.toBits(permissions);
        int errno = PosixNative.setPermissions(text, bytes, bits);
        if (errno != 0) {
            throw PosixErrors.exception(errno, file(), null);
        }
    }

    @Override
    public void setGroup(GroupPrincipal group) throws IOException {
        PosixFiles.setOwnerIds(text, bytes, -1, PosixFiles.gidOf(group));
    }

    @Override
    public UserPrincipal getOwner() throws IOException {
        return readAttributes().owner();
    }

    @Override
    public void setOwner(UserPrincipal owner) throws IOException {
        PosixFiles.setOwnerIds(text, bytes, PosixFiles.uidOf(owner), -1);
    }

    private String file() {
        return bytes != null ? PathBytes.display(bytes) : text;
    }
}
