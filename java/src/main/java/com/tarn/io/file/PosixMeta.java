package com.tarn.io.file;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Objects;
import java.util.Set;
import java.util.function.Supplier;

/**
 * The permission facts beside the mode of one file, named by its path bytes (which go to the
 * kernel as they are), relative to a directory's descriptor or to the working directory, and
 * by the text that exceptions name it by: what the public methods of {@link PosixFiles} and
 * {@link PosixEntry} hand on to.
 */
final class PosixMeta {
    static final String ACCESS_ACL = "system.posix_acl_access";
    static final String DEFAULT_ACL = "system.posix_acl_default";
    static final String CAPABILITY = "security.capability";

    private final DirectoryHandle directory;
    private final byte[] path;
    /** Makes the text exceptions name the file by, only when one is thrown. */
    private final Supplier<String> shown;
    private String file;
    private final int links;

    PosixMeta(byte[] path, String file) {
        this(null, path, file, PosixMetaNative.LINKS_NEVER);
    }

    /**
     * The file named by an entry's name in its directory, never through a link; its text for
     * exceptions (the entry's whole path) made only when one is thrown.
     */
    PosixMeta(DirectoryHandle directory, byte[] path, Supplier<String> shown) {
        this.directory = directory;
        this.path = path;
        this.shown = shown;
        this.links = PosixMetaNative.LINKS_NEVER;
    }

    /**
     * The file path names relative to directory (null: to the working directory); with a
     * directory, resolved beneath it, the links on the way treated as links says (a
     * {@link PosixMetaNative} LINKS_ constant), the last name never followed.
     */
    PosixMeta(DirectoryHandle directory, byte[] path, String file, int links) {
        this.directory = directory;
        this.path = path;
        this.shown = null;
        this.file = file;
        this.links = links;
    }

    /** A native call, given the directory descriptor its path is relative to. */
    private interface AtCall<T> {
        T call(int dirfd);
    }

    private <T> T at(AtCall<T> call) {
        if (directory == null) {
            return call.call(PosixMetaNative.AT_FDCWD);
        }
        int fd = directory.acquire();
        try {
            return call.call(fd);
        } finally {
            directory.release();
        }
    }

    /** The file's status, from one status call. */
    PosixFacts facts() throws IOException {
        if (directory == null) {
            return PosixFiles.facts(null, path);
        }
        long[] record = new long[PosixFacts.RECORD_LONGS];
        int rootLinks = links == PosixMetaNative.LINKS_INSIDE ? PosixRootNative.LINKS_INSIDE
                : PosixRootNative.LINKS_NEVER;
        check(at(fd -> PosixRootNative.facts(fd, path, rootLinks, record)));
        return PosixFacts.fromRecord(record, 0, null);
    }

    /** The owner and group ids, a link itself; -1 leaves one. */
    void setOwnerIds(int uid, int gid) throws IOException {
        if (directory == null) {
            PosixFiles.setOwnerIds(null, path, uid, gid);
            return;
        }
        int rootLinks = links == PosixMetaNative.LINKS_INSIDE ? PosixRootNative.LINKS_INSIDE
                : PosixRootNative.LINKS_NEVER;
        check(at(fd -> PosixRootNative.setOwner(fd, path, rootLinks, uid, gid)));
    }

    /** The 12 low bits of the mode. */
    void setMode(int mode) throws IOException {
        check(directory == null ? PosixNative.setMode(null, path, mode)
                : at(fd -> PosixMetaNative.setMode(fd, path, links, mode)));
    }

    /** The access then modification time, seconds and nanoseconds, of the file itself. */
    void setTimes(long[] times) throws IOException {
        if (directory == null) {
            PosixFiles.setTimes(null, path, times);
            return;
        }
        check(at(fd -> PosixMetaNative.setTimes(fd, path, links, times)));
    }

    /** The text exceptions name the file by, made when first asked for. */
    String file() {
        String known = file;
        if (known == null) {
            known = shown.get();
            file = known;
        }
        return known;
    }

    /** A call's errno as its exception, naming the file. */
    private void check(int errno) throws IOException {
        if (errno != 0) {
            throw PosixErrors.exception(errno, file(), null);
        }
    }

    /** Attribute names are UTF-8 here, as the tools that show them take them. */
    private static byte[] nameBytes(String name) {
        Objects.requireNonNull(name, "name");
        if (name.isEmpty() || name.indexOf('\0') >= 0) {
            throw new IllegalArgumentException("not an attribute name: \"" + name + "\"");
        }
        return name.getBytes(StandardCharsets.UTF_8);
    }

    List<String> names() throws IOException {
        int[] errno = new int[1];
        byte[] list = at(fd -> PosixMetaNative.attributeNames(fd, path, links, errno));
        if (list == null) {
            throw PosixErrors.exception(errno[0], file(), null);
        }
        List<String> names = new ArrayList<>();
        int start = 0;
        for (int i = 0; i < list.length; i++) {
            if (list[i] == 0) {
                if (i > start) {
                    names.add(new String(list, start, i - start, StandardCharsets.UTF_8));
                }
                start = i + 1;
            }
        }
        return Collections.unmodifiableList(names);
    }

    /** The value, or null when the file has no attribute of that name (ENODATA). */
    byte[] valueOrNull(String name) throws IOException {
        int[] errno = new int[1];
        byte[] key = nameBytes(name);
        byte[] value = at(fd -> PosixMetaNative.attribute(fd, path, links, key, errno));
        if (value == null && !PosixErrors.name(errno[0]).equals("ENODATA")) {
            throw MetaErrors.exception(errno[0], file(), "attribute " + name);
        }
        return value;
    }

    byte[] value(String name) throws IOException {
        int[] errno = new int[1];
        byte[] key = nameBytes(name);
        byte[] value = at(fd -> PosixMetaNative.attribute(fd, path, links, key, errno));
        if (value == null) {
            throw MetaErrors.exception(errno[0], file(), "attribute " + name);
        }
        return value;
    }

    void set(String name, byte[] value) throws IOException {
        Objects.requireNonNull(value, "value");
        byte[] key = nameBytes(name);
        int errno = at(fd -> PosixMetaNative.setAttribute(fd, path, links, key, value, 0));
        if (errno != 0) {
            throw MetaErrors.exception(errno, file(), "attribute " + name);
        }
    }

    void remove(String name) throws IOException {
        byte[] key = nameBytes(name);
        int errno = at(fd -> PosixMetaNative.removeAttribute(fd, path, links, key));
        if (errno != 0) {
            throw MetaErrors.exception(errno, file(), "attribute " + name);
        }
    }

    /** Removes the attribute; none there is no failure. */
    void removeIfPresent(String name) throws IOException {
        byte[] key = nameBytes(name);
        int errno = at(fd -> PosixMetaNative.removeAttribute(fd, path, links, key));
        if (errno != 0 && !PosixErrors.name(errno).equals("ENODATA")) {
            throw MetaErrors.exception(errno, file(), "attribute " + name);
        }
    }

    // ---- ACLs

    PosixAcl acl() throws IOException {
        byte[] value = valueOrNull(ACCESS_ACL);
        if (value != null) {
            return PosixAcl.decode(value, file());
        }
        return PosixAcl.fromMode(facts().mode());
    }

    /** The default ACL, empty when there is none. */
    PosixAcl defaultAcl() throws IOException {
        byte[] value = valueOrNull(DEFAULT_ACL);
        return value == null ? PosixAcl.EMPTY : PosixAcl.decode(value, file());
    }

    void setAcl(PosixAcl acl) throws IOException {
        set(ACCESS_ACL, acl.checkedForFile(file(), false).encode());
    }

    void setDefaultAcl(PosixAcl acl) throws IOException {
        if (acl.entries().isEmpty()) {
            removeIfPresent(DEFAULT_ACL);
        } else {
            set(DEFAULT_ACL, acl.checkedForFile(file(), true).encode());
        }
    }

    // ---- Inode flags

    Set<InodeFlag> inodeFlags() throws IOException {
        return InodeFlag.of(inodeFlagBits());
    }

    int inodeFlagBits() throws IOException {
        int[] bits = new int[1];
        int errno = at(fd -> PosixMetaNative.inodeFlags(fd, path, links, bits));
        if (errno != 0) {
            throw flagsException(errno, "reading inode flags");
        }
        return bits[0];
    }

    /**
     * Sets the flags lsattr shows to exactly flags, keeping every other bit the kernel holds;
     * a failure names the flags that were to change.
     */
    void setInodeFlags(Set<InodeFlag> flags) throws IOException {
        int old = inodeFlagBits();
        int bits = (old & ~InodeFlag.ALL_BITS) | InodeFlag.bits(flags);
        if (bits == old) {
            return;
        }
        int errno = at(fd -> PosixMetaNative.setInodeFlags(fd, path, links, bits));
        if (errno != 0) {
            throw flagsException(errno, "flags " + InodeFlag.change(old, bits));
        }
    }

    private IOException flagsException(int errno, String part) {
        if (PosixErrors.name(errno).equals("EOPNOTSUPP")) {
            try {
                PosixFacts facts = facts();
                if (!facts.isRegularFile() && !facts.isDirectory()) {
                    return MetaErrors.exception(errno, file(), part + ": a "
                            + facts.type().toString().toLowerCase(java.util.Locale.ROOT)
                                    .replace('_', ' ')
                            + " has no inode flags");
                }
            } catch (IOException gone) {
                // the refusal as the kernel gave it
            }
        }
        return MetaErrors.exception(errno, file(), part);
    }

    // ---- Capabilities

    FileCapabilities capabilities() throws IOException {
        byte[] value = valueOrNull(CAPABILITY);
        return value == null ? FileCapabilities.NONE : FileCapabilities.decode(value, file());
    }

    void setCapabilities(FileCapabilities caps) throws IOException {
        if (!caps.fitsFile()) {
            throw MetaErrors.invalid(file(), "capabilities \"" + caps
                    + "\": a file's effective set is empty or all its others");
        }
        if (caps.isEmpty()) {
            removeIfPresent(CAPABILITY);
        } else {
            set(CAPABILITY, caps.encode());
        }
    }
}
