package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.UserPrincipal;
import java.util.Arrays;
import java.util.Set;

/**
 * One entry of a directory listing or a walk: its name, its facts as they were read with the
 * listing (one {@code fstatat} relative to the directory, never following a link), and
 * operations that work relative to the directory's descriptor, by the entry's name, never
 * through a symbolic link: whatever is renamed above the directory, they reach the entry in
 * that directory or fail.
 *
 * <p>The operations work while the directory's descriptor is open (see {@link PosixWalker});
 * for the entries of a {@code list}, which closes it before returning, they throw
 * {@link java.nio.file.ClosedDirectoryStreamException}.
 */
public final class PosixEntry {
    private static final byte[] DOT = {'.'};

    private final DirectoryHandle directory;
    /** The name, copied from the listing: the arrays a batch is read into are reused. */
    private final byte[] name;
    /** The facts, copied from the listing's record when the entry is made. */
    private final PosixFacts facts;
    /** The entry of the directory that holds this one; null for a start. */
    private final PosixEntry parent;
    /** Whether the walk started from a {@link Path}, whose form path() keeps. */
    private final boolean fromPath;
    private final int depth;
    private final int statusErrno;
    private Path path;
    private byte[] pathBytes;

    /**
     * An entry of a listing: its name in names, its facts in records from factsOffset, both
     * copied, so that the arrays may be read into again.
     */
    PosixEntry(DirectoryHandle directory, PosixEntry parent, byte[] names, int nameOffset,
            int nameLength, long[] records, int factsOffset, int depth, int statusErrno) {
        this.statusErrno = statusErrno;
        this.directory = directory;
        this.parent = parent;
        this.fromPath = parent.fromPath;
        this.name = Arrays.copyOfRange(names, nameOffset, nameOffset + nameLength);
        this.facts = PosixFacts.fromRecord(records, factsOffset, null);
        this.depth = depth;
    }

    /**
     * The start of a walk, or the directory of a listing: name (or "." for the directory
     * itself) in directory, reached by pathBytes, named by path when the walk was given one.
     */
    PosixEntry(DirectoryHandle directory, byte[] pathBytes, Path path, byte[] name,
            long[] record) {
        this.statusErrno = 0;
        this.directory = directory;
        this.parent = null;
        this.fromPath = path != null;
        this.name = name == null ? DOT : name;
        this.facts = PosixFacts.fromRecord(record, 0, null);
        this.depth = 0;
        this.pathBytes = pathBytes;
        this.path = path;
    }

    /**
     * The entry's path: for a walk or listing of a {@link java.nio.file.Path}, that path
     * resolved with the names below it; in a {@link PosixRoot}, relative to the root. For a
     * walk or listing given bytes, a path made from {@link #pathBytes()}. Each name is
     * resolved as the bytes the directory holds, so java.nio names this entry with the path in
     * any locale, a name whose text is not valid in the file-name encoding included.
     *
     * @return the path
     */
    public Path path() {
        Path known = path;
        if (known == null) {
            if (parent == null) {
                known = PathBytes.toPath(pathBytes);
            } else {
                known = PathBytes.resolve(parent.path(), name, 0, name.length);
            }
            path = known;
        }
        return known;
    }

    /**
     * The entry's path as bytes: the start's bytes (for a walk of a {@link Path}, the bytes
     * it holds), each name below it joined after one slash, as the directories hold the
     * names. They name the entry exactly, whatever the locale.
     *
     * @return a new array of the path's bytes
     */
    public byte[] pathBytes() {
        return pathBytesShared().clone();
    }

    private byte[] pathBytesShared() {
        byte[] known = pathBytes;
        if (known == null) {
            known = PathBytes.joined(parent.pathBytesShared(), name, 0, name.length);
            pathBytes = known;
        }
        return known;
    }

    /** The path for an exception's file: the Path's text, or the bytes decoded. */
    String shown() {
        return fromPath ? path().toString() : PathBytes.display(pathBytesShared());
    }

    /**
     * The entry's name as the directory holds it.
     *
     * @return a new array of its bytes
     */
    public byte[] name() {
        return name.clone();
    }

    /**
     * The facts read with the listing.
     *
     * @return the facts
     */
    public PosixFacts facts() {
        return facts;
    }

    /**
     * How deep the entry is below the start of the walk (the start is 0, its entries 1); 1
     * for the entries of a listing.
     *
     * @return the depth
     */
    public int depth() {
        return depth;
    }

    /**
     * Whether the facts read with the listing say directory (a link to one is a link).
     *
     * @return true for a directory
     */
    public boolean isDirectory() {
        return (facts.mode() & 0170000) == 0040000;
    }

    /**
     * Sets the 12 low bits of the mode (permissions, set-id and sticky bits) of the file the
     * listing read: the entry is held by its name with {@code O_PATH | O_NOFOLLOW}, its device
     * and inode compared with the listing's, and the mode written on that descriptor
     * ({@code fchmodat2(fd, "", mode, AT_EMPTY_PATH)}). A symbolic link has no mode of its
     * own: it fails with EOPNOTSUPP.
     *
     * @param mode the mode bits
     * @throws IOException when the change fails, with its errno ({@link PosixException}), or
     *     a {@link java.nio.file.FileSystemException} when the name holds another file than
     *     the one listed
     */
    public void setMode(int mode) throws IOException {
        change(EntryChange.of(this, PosixTreeNative.CHANGE_MODE | PosixTreeNative.ANY_MODE,
                EntryChange.fixed(mode), -1, -1));
    }

    /**
     * Sets the nine permission bits, keeping the set-id and sticky bits the file has at the
     * moment of the change (after a change of owner, the kernel may have cleared them since
     * the listing read them), as {@link #setMode(int)}.
     *
     * @param permissions the permissions
     * @throws IOException as {@link #setMode(int)}
     */
    public void setPermissions(Set<PosixFilePermission> permissions) throws IOException {
        change(EntryChange.of(this, PosixTreeNative.CHANGE_MODE,
                EntryChange.keepingSpecialBits(TreeOps.permissionBits(permissions)), -1, -1));
    }

    /**
     * Gives the entry to user, as {@link #setOwnerIds(int, int)} with -1 for the group: a
     * link is changed itself. A principal of another kind than
     * {@link PosixUser} is looked up by its name.
     *
     * @param user the new owner
     * @throws IOException when the change fails, or
     *     {@link java.nio.file.attribute.UserPrincipalNotFoundException}
     */
    public void setOwner(UserPrincipal user) throws IOException {
        setOwnerIds(PosixFiles.uidOf(user), -1);
    }

    /**
     * Gives the entry to group, leaving its owner, as {@link #setOwner(UserPrincipal)}.
     *
     * @param group the new group
     * @throws IOException as {@link #setOwner(UserPrincipal)}
     */
    public void setGroup(GroupPrincipal group) throws IOException {
        setOwnerIds(-1, PosixFiles.gidOf(group));
    }

    /**
     * Changes owner and group in one call, as {@link #setOwner(UserPrincipal)}.
     *
     * @param user the new owner
     * @param group the new group
     * @throws IOException as {@link #setOwner(UserPrincipal)}
     */
    public void setOwnerAndGroup(UserPrincipal user, GroupPrincipal group) throws IOException {
        setOwnerIds(PosixFiles.uidOf(user), PosixFiles.gidOf(group));
    }

    /**
     * Changes owner and group by number in one call; -1 leaves either as it is. For walks
     * that already hold the ids (a recursive change of owner, for one). As
     * {@link #setMode(int)}, the change is made to the file the listing read, on a descriptor
     * that holds it (where the listing read the type alone, a file of that type).
     *
     * @param uid the user id, or -1
     * @param gid the group id, or -1
     * @throws IOException when the change fails
     */
    public void setOwnerIds(int uid, int gid) throws IOException {
        change(EntryChange.of(this, PosixTreeNative.CHANGE_OWNER, null, uid, gid));
    }

    /**
     * The text of the entry, a symbolic link, with {@code readlinkat(dirfd, name)}.
     *
     * @return the link's text as a path made from its bytes, not resolved
     * @throws IOException {@link java.nio.file.NotLinkException} when it is no link, or the
     *     read's failure
     */
    public Path readSymbolicLink() throws IOException {
        return PathBytes.toPath(readSymbolicLinkBytes());
    }

    /**
     * As {@link #readSymbolicLink()}, the text as the bytes stored.
     *
     * @return the link's text
     * @throws IOException as {@link #readSymbolicLink()}
     */
    public byte[] readSymbolicLinkBytes() throws IOException {
        int fd = directory.acquire();
        try {
            return TreeOps.readLink(fd, nameBytes(), shown());
        } finally {
            directory.release();
        }
    }

    /**
     * Removes the entry: {@code unlinkat(dirfd, name)}, or for an empty directory the same
     * with {@code AT_REMOVEDIR}.
     *
     * @throws IOException when it cannot be removed
     */
    public void delete() throws IOException {
        int fd = directory.acquire();
        try {
            check(PosixTreeNative.delete(fd, nameBytes()));
        } finally {
            directory.release();
        }
    }

    @Override
    public String toString() {
        return shown();
    }

    /** The errno of the entry's status read in the listing, 0 when its facts were read. */
    int statusErrno() {
        return statusErrno;
    }

    /** Whether a directory's own facts (from offset in records) are of this same file. */
    boolean sameFile(long[] other, int offset) {
        return other[offset + 4] == facts.device() && other[offset + 5] == facts.inode();
    }

    DirectoryHandle directory() {
        return directory;
    }

    /** The name's bytes, not copied: not to be changed. */
    byte[] nameBytes() {
        return name;
    }

    /**
     * A record of what a change compares with the file its name holds (the listing's mode,
     * device and inode, in their slots; the rest 0), for the change to overwrite.
     */
    long[] factsRecord() {
        long[] record = new long[PosixFacts.RECORD_LONGS];
        record[0] = facts.mode();
        record[4] = facts.device();
        record[5] = facts.inode();
        return record;
    }

    private void change(int outcome) throws IOException {
        IOException failure = EntryChange.failure(outcome, this);
        if (failure != null) {
            throw failure;
        }
    }

    private void check(int errno) throws IOException {
        if (errno != 0) {
            throw PosixErrors.exception(errno, shown(), null);
        }
    }

    // ---- ACLs, extended attributes, capabilities and inode flags, relative to the directory

    private PosixMeta meta() {
        return new PosixMeta(directory, nameBytes(), this::shown);
    }

    /**
     * The access ACL, as {@link PosixFiles#acl}, of the entry by its name in its directory.
     *
     * @return its ACL
     * @throws IOException as {@link PosixFiles#acl}
     */
    public PosixAcl acl() throws IOException {
        return meta().acl();
    }

    /**
     * The default ACL, as {@link PosixFiles#defaultAcl}.
     *
     * @return its default ACL, empty when none
     * @throws IOException as {@link PosixFiles#defaultAcl}
     */
    public PosixAcl defaultAcl() throws IOException {
        return meta().defaultAcl();
    }

    /**
     * Sets the access ACL, as {@link PosixFiles#setAcl}.
     *
     * @param acl the ACL
     * @throws IOException as {@link PosixFiles#setAcl}
     */
    public void setAcl(PosixAcl acl) throws IOException {
        meta().setAcl(PosixFiles.maskedIfNeeded(acl));
    }

    /**
     * Sets the default ACL, as {@link PosixFiles#setDefaultAcl}.
     *
     * @param acl the default ACL; empty removes it
     * @throws IOException as {@link PosixFiles#setAcl}
     */
    public void setDefaultAcl(PosixAcl acl) throws IOException {
        meta().setDefaultAcl(PosixFiles.maskedIfNeeded(acl));
    }

    /**
     * The extended attribute names, as {@link PosixFiles#xattrNames}.
     *
     * @return the names
     * @throws IOException as {@link PosixFiles#xattrNames}
     */
    public java.util.List<String> xattrNames() throws IOException {
        return meta().names();
    }

    /**
     * An extended attribute's value, as {@link PosixFiles#getXattr}.
     *
     * @param name the attribute's full name
     * @return its value
     * @throws IOException as {@link PosixFiles#getXattr}
     */
    public byte[] getXattr(String name) throws IOException {
        return meta().value(name);
    }

    /**
     * Sets an extended attribute, as {@link PosixFiles#setXattr}.
     *
     * @param name the attribute's full name
     * @param value its value
     * @throws IOException as {@link PosixFiles#setXattr}
     */
    public void setXattr(String name, byte[] value) throws IOException {
        meta().set(name, value);
    }

    /**
     * Removes an extended attribute, as {@link PosixFiles#removeXattr}.
     *
     * @param name the attribute's full name
     * @throws IOException as {@link PosixFiles#removeXattr}
     */
    public void removeXattr(String name) throws IOException {
        meta().remove(name);
    }

    /**
     * The file capabilities, as {@link PosixFiles#capabilities}.
     *
     * @return the capabilities, empty when none
     * @throws IOException as {@link PosixFiles#capabilities}
     */
    public FileCapabilities capabilities() throws IOException {
        return meta().capabilities();
    }

    /**
     * Sets the file capabilities, as {@link PosixFiles#setCapabilities}.
     *
     * @param caps the capabilities; empty ones remove them
     * @throws IOException as {@link PosixFiles#setCapabilities}
     */
    public void setCapabilities(FileCapabilities caps) throws IOException {
        meta().setCapabilities(caps);
    }

    /**
     * The inode flags, as {@link PosixFiles#inodeFlags}.
     *
     * @return the flags
     * @throws IOException as {@link PosixFiles#inodeFlags}
     */
    public Set<InodeFlag> inodeFlags() throws IOException {
        return meta().inodeFlags();
    }

    /**
     * Sets the inode flags, as {@link PosixFiles#setInodeFlags}.
     *
     * @param flags the flags it is to have
     * @throws IOException as {@link PosixFiles#setInodeFlags}
     */
    public void setInodeFlags(Set<InodeFlag> flags) throws IOException {
        meta().setInodeFlags(flags);
    }
}
