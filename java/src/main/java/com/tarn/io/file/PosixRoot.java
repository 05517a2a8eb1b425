package com.tarn.io.file;

import java.io.Closeable;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.UserPrincipal;
import java.util.List;
import java.util.Set;

/**
 * A handle on a directory, and the file operations of {@link PosixFiles} on paths relative to
 * it that never reach outside it: no symbolic link is followed at any component of such a
 * path (a final link is acted on itself, or refused where a directory is needed), and
 * {@code ..} may go up only as far as the root. The kernel resolves each path with
 * {@code openat2(RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS)} (Linux 5.6 and later); where it lacks
 * that call, the path is walked one component at a time from held descriptors opened with
 * {@code O_NOFOLLOW}. Renaming or swapping directories inside the root while a call runs
 * cannot make it reach a file outside.
 *
 * <p>An escape fails with a {@link java.nio.file.FileSystemException} (a
 * {@link PosixException}) naming the relative path: EXDEV for an absolute path or a
 * {@code ..} that would climb out, ELOOP ({@link java.nio.file.FileSystemLoopException}) for a
 * symbolic link in the way. Paths are given as {@link Path}s of the default file system
 * (relative ones; "" and "." name the root itself), whose own bytes go to the kernel as
 * {@link PosixFiles} describes, or as the bytes the kernel gets; the paths of entries and
 * links are made from the bytes, relative to the root.
 *
 * <p>The handle stays on the directory it opened even if that is renamed. It may be used from
 * several threads at once; {@link #close()} waits for no call but lets running calls finish
 * on the descriptor, and later calls fail with
 * {@link java.nio.file.ClosedDirectoryStreamException}.
 */
public final class PosixRoot implements Closeable {
    private static final byte[] DOT = {'.'};

    private final byte[] pathBytes;
    private volatile Path path;
    private final DirectoryHandle handle;

    private PosixRoot(byte[] pathBytes, Path path, DirectoryHandle handle) {
        this.pathBytes = pathBytes;
        this.path = path;
        this.handle = handle;
    }

    /** The root on dir, resolved as any path but for a final link, which is refused. */
    static PosixRoot open(Path dir) throws IOException {
        byte[] bytes = PathBytes.of(dir);
        return new PosixRoot(bytes, dir, TreeOps.open(null, bytes, 0, PathBytes.shown(dir)));
    }

    /** The root on the directory dir's bytes name, as {@link #open(Path)}. */
    static PosixRoot open(byte[] dir) throws IOException {
        return new PosixRoot(dir, null, TreeOps.open(null, dir, 0, PathBytes.display(dir)));
    }

    /**
     * The directory this root was opened on, as it was named then.
     *
     * @return the path given to {@link PosixFiles#openRoot(Path)}, or a path made from the
     *     bytes given to {@link PosixFiles#openRoot(byte[])}, which java.nio resolves as the
     *     kernel resolved them
     */
    public Path path() {
        Path known = path;
        if (known == null) {
            known = PathBytes.toPath(pathBytes);
            path = known;
        }
        return known;
    }

    /**
     * The directory this root was opened on, as bytes: those given, or those the path
     * holds.
     *
     * @return a new array of the bytes
     */
    public byte[] pathBytes() {
        return pathBytes.clone();
    }

    /**
     * The facts of the file path names, a final link itself.
     *
     * @param path relative to the root
     * @return its facts
     * @throws IOException when it cannot be reached beneath the root, or its status read
     */
    public PosixFacts facts(Path path) throws IOException {
        return facts(bytes(path));
    }

    /**
     * As {@link #facts(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @return its facts
     * @throws IOException as {@link #facts(Path)}
     */
    public PosixFacts facts(byte[] path) throws IOException {
        long[] record = new long[PosixFacts.RECORD_LONGS];
        int fd = handle.acquire();
        try {
            check(PosixTreeNative.facts(fd, PathBytes.checked(path), record), path);
        } finally {
            handle.release();
        }
        return PosixFacts.fromRecord(record, 0, null);
    }

    /**
     * Sets the 12 low bits of the mode with {@code fchmodat2(AT_SYMLINK_NOFOLLOW)} relative to
     * the directory that holds the file; a symbolic link fails with EOPNOTSUPP.
     *
     * @param path relative to the root
     * @param mode the mode bits
     * @throws IOException when the file cannot be reached beneath the root, or changed
     */
    public void setMode(Path path, int mode) throws IOException {
        setMode(bytes(path), mode);
    }

    /**
     * As {@link #setMode(Path, int)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param mode the mode bits
     * @throws IOException as {@link #setMode(Path, int)}
     */
    public void setMode(byte[] path, int mode) throws IOException {
        int fd = handle.acquire();
        try {
            check(PosixTreeNative.setMode(fd, PathBytes.checked(path), mode), path);
        } finally {
            handle.release();
        }
    }

    /**
     * Sets the nine permission bits and keeps the set-id and sticky bits the file has at the
     * moment of the change: the file is held with {@code O_PATH | O_NOFOLLOW} beneath the
     * root, and the mode written on that descriptor only while it is still the one read.
     *
     * @param path relative to the root
     * @param permissions the permissions
     * @throws IOException as {@link #setMode(Path, int)}
     */
    public void setPermissions(Path path, Set<PosixFilePermission> permissions)
            throws IOException {
        setPermissions(bytes(path), permissions);
    }

    /**
     * As {@link #setPermissions(Path, Set)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param permissions the permissions
     * @throws IOException as {@link #setMode(Path, int)}
     */
    public void setPermissions(byte[] path, Set<PosixFilePermission> permissions)
            throws IOException {
        byte[] checked = PathBytes.checked(path);
        long[] record = new long[PosixFacts.RECORD_LONGS];
        int fd = handle.acquire();
        try {
            check(PosixTreeNative.facts(fd, checked, record), path);
            check(EntryChange.checked(fd, checked, record, PosixTreeNative.CHANGE_MODE,
                    EntryChange.keepingSpecialBits(TreeOps.permissionBits(permissions)), -1, -1,
                    true), path);
        } finally {
            handle.release();
        }
    }

    /**
     * Gives the file to user with {@code fchownat(AT_SYMLINK_NOFOLLOW)}, leaving its group: a
     * final link is changed itself. A principal of another kind than {@link PosixUser} is
     * looked up by its name.
     *
     * @param path relative to the root
     * @param user the new owner
     * @throws IOException when the file cannot be reached beneath the root, or changed, or
     *     {@link java.nio.file.attribute.UserPrincipalNotFoundException}
     */
    public void setOwner(Path path, UserPrincipal user) throws IOException {
        setOwnerIds(bytes(path), PosixFiles.uidOf(user), -1);
    }

    /**
     * As {@link #setOwner(Path, UserPrincipal)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param user the new owner
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public void setOwner(byte[] path, UserPrincipal user) throws IOException {
        setOwnerIds(path, PosixFiles.uidOf(user), -1);
    }

    /**
     * Gives the file to group, leaving its owner, as {@link #setOwner(Path, UserPrincipal)}.
     *
     * @param path relative to the root
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public void setGroup(Path path, GroupPrincipal group) throws IOException {
        setOwnerIds(bytes(path), -1, PosixFiles.gidOf(group));
    }

    /**
     * As {@link #setGroup(Path, GroupPrincipal)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public void setGroup(byte[] path, GroupPrincipal group) throws IOException {
        setOwnerIds(path, -1, PosixFiles.gidOf(group));
    }

    /**
     * Changes owner and group in one call, as {@link #setOwner(Path, UserPrincipal)}.
     *
     * @param path relative to the root
     * @param user the new owner
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public void setOwnerAndGroup(Path path, UserPrincipal user, GroupPrincipal group)
            throws IOException {
        setOwnerIds(bytes(path), PosixFiles.uidOf(user), PosixFiles.gidOf(group));
    }

    /**
     * As {@link #setOwnerAndGroup(Path, UserPrincipal, GroupPrincipal)}, the path given as
     * bytes.
     *
     * @param path relative to the root
     * @param user the new owner
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public void setOwnerAndGroup(byte[] path, UserPrincipal user, GroupPrincipal group)
            throws IOException {
        setOwnerIds(path, PosixFiles.uidOf(user), PosixFiles.gidOf(group));
    }

    private void setOwnerIds(byte[] path, int uid, int gid) throws IOException {
        int fd = handle.acquire();
        try {
            check(PosixTreeNative.setOwner(fd, PathBytes.checked(path), uid, gid), path);
        } finally {
            handle.release();
        }
    }

    /**
     * Creates a symbolic link at link holding target's text. The target is stored as it is
     * and may name anything: the root's operations never follow it.
     *
     * @param link relative to the root
     * @param target the link's text
     * @throws IOException when the link's directory cannot be reached beneath the root, or the
     *     link not made (FileAlreadyExistsException when link exists)
     */
    public void createSymbolicLink(Path link, Path target) throws IOException {
        createSymbolicLink(bytes(link), PathBytes.exact(target));
    }

    /**
     * As {@link #createSymbolicLink(Path, Path)}, both given as bytes.
     *
     * @param link relative to the root
     * @param target the link's text
     * @throws IOException as {@link #createSymbolicLink(Path, Path)}
     */
    public void createSymbolicLink(byte[] link, byte[] target) throws IOException {
        int fd = handle.acquire();
        try {
            check(PosixTreeNative.createSymbolicLink(fd, PathBytes.checked(link),
                    PathBytes.checked(target)), link);
        } finally {
            handle.release();
        }
    }

    /**
     * The text of a symbolic link, read with {@code readlinkat} relative to its directory.
     *
     * @param link relative to the root
     * @return its text as a path made from its bytes, not resolved
     * @throws IOException when it cannot be reached beneath the root, or
     *     {@link java.nio.file.NotLinkException} when it is no link
     */
    public Path readSymbolicLink(Path link) throws IOException {
        return PathBytes.toPath(readSymbolicLink(bytes(link)));
    }

    /**
     * As {@link #readSymbolicLink(Path)}, the path given as bytes, the text as bytes.
     *
     * @param link relative to the root
     * @return the link's text as stored
     * @throws IOException as {@link #readSymbolicLink(Path)}
     */
    public byte[] readSymbolicLink(byte[] link) throws IOException {
        int fd = handle.acquire();
        try {
            return TreeOps.readLink(fd, PathBytes.checked(link), PathBytes.display(link));
        } finally {
            handle.release();
        }
    }

    /**
     * Removes a file, a link (itself) or an empty directory: {@code unlinkat}, or for a
     * directory {@code unlinkat(AT_REMOVEDIR)}, relative to its directory.
     *
     * @param path relative to the root; not the root itself
     * @throws IOException when it cannot be reached beneath the root, or removed
     *     (DirectoryNotEmptyException for a directory with entries)
     */
    public void delete(Path path) throws IOException {
        delete(bytes(path));
    }

    /**
     * As {@link #delete(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @throws IOException as {@link #delete(Path)}
     */
    public void delete(byte[] path) throws IOException {
        int fd = handle.acquire();
        try {
            check(PosixTreeNative.delete(fd, PathBytes.checked(path)), path);
        } finally {
            handle.release();
        }
    }

    /**
     * The entries of a directory beneath the root, as {@link PosixFiles#list(Path)} reads
     * them; their paths are relative to the root.
     *
     * @param dir relative to the root
     * @return its entries
     * @throws IOException when it cannot be reached beneath the root, or read
     */
    public List<PosixEntry> list(Path dir) throws IOException {
        byte[] bytes = bytes(dir);
        return TreeWalk.list(handle, bytes, PosixTreeNative.OPEN_BENEATH, relative(bytes));
    }

    /**
     * As {@link #list(Path)}, the directory given as bytes (empty: the root itself); each
     * entry's {@link PosixEntry#pathBytes()} is those bytes, a slash and its name.
     *
     * @param dir relative to the root
     * @return its entries
     * @throws IOException as {@link #list(Path)}
     */
    public List<PosixEntry> list(byte[] dir) throws IOException {
        return TreeWalk.list(handle, bytes(dir), PosixTreeNative.OPEN_BENEATH, null);
    }

    /**
     * The entries of a directory beneath the root as a stream read in batches, as
     * {@link PosixFiles#newDirectoryStream(Path)} gives them; their paths are relative to the
     * root.
     *
     * @param dir relative to the root
     * @return its entries
     * @throws IOException when it cannot be reached beneath the root, or opened
     */
    public java.nio.file.DirectoryStream<PosixEntry> newDirectoryStream(Path dir)
            throws IOException {
        byte[] bytes = bytes(dir);
        return PosixDirectoryStream.open(handle, bytes, PosixTreeNative.OPEN_BENEATH,
                relative(bytes), null);
    }

    /**
     * As {@link #newDirectoryStream(Path)}, giving only the entries filter accepts.
     *
     * @param dir relative to the root
     * @param filter the entries to give
     * @return its entries that the filter accepts
     * @throws IOException as {@link #newDirectoryStream(Path)}
     */
    public java.nio.file.DirectoryStream<PosixEntry> newDirectoryStream(Path dir,
            java.nio.file.DirectoryStream.Filter<? super PosixEntry> filter)
            throws IOException {
        byte[] bytes = bytes(dir);
        return PosixDirectoryStream.open(handle, bytes, PosixTreeNative.OPEN_BENEATH,
                relative(bytes), java.util.Objects.requireNonNull(filter, "filter"));
    }

    /**
     * As {@link #newDirectoryStream(Path)}, the directory given as bytes (empty: the root
     * itself); each entry's {@link PosixEntry#pathBytes()} is those bytes, a slash and its
     * name.
     *
     * @param dir relative to the root
     * @return its entries
     * @throws IOException as {@link #newDirectoryStream(Path)}
     */
    public java.nio.file.DirectoryStream<PosixEntry> newDirectoryStream(byte[] dir)
            throws IOException {
        return PosixDirectoryStream.open(handle, bytes(dir), PosixTreeNative.OPEN_BENEATH, null,
                null);
    }

    /**
     * Walks the tree at start beneath the root, as {@link PosixFiles#walk(Path, PosixWalker)};
     * the entries' paths are relative to the root.
     *
     * @param start relative to the root
     * @param walker what is done with each entry
     * @throws IOException when start cannot be reached beneath the root, or as the walker
     *     ends the walk
     */
    public void walk(Path start, PosixWalker walker) throws IOException {
        walk(start, Integer.MAX_VALUE, walker);
    }

    /**
     * As {@link #walk(Path, PosixWalker)}, no deeper than maxDepth below start.
     *
     * @param start relative to the root
     * @param maxDepth 0 visits start alone
     * @param walker what is done with each entry
     * @throws IOException as {@link #walk(Path, PosixWalker)}
     */
    public void walk(Path start, int maxDepth, PosixWalker walker) throws IOException {
        byte[] bytes = bytes(start);
        TreeWalk.walk(handle, bytes, PosixTreeNative.OPEN_BENEATH, relative(bytes), maxDepth,
                walker);
    }

    /**
     * As {@link #walk(Path, PosixWalker)}, start given as bytes (empty: the root itself); the
     * entries' {@link PosixEntry#pathBytes()} are start's bytes with the names below it.
     *
     * @param start relative to the root
     * @param walker what is done with each entry
     * @throws IOException as {@link #walk(Path, PosixWalker)}
     */
    public void walk(byte[] start, PosixWalker walker) throws IOException {
        walk(start, Integer.MAX_VALUE, walker);
    }

    /**
     * As {@link #walk(byte[], PosixWalker)}, no deeper than maxDepth below start.
     *
     * @param start relative to the root
     * @param maxDepth 0 visits start alone
     * @param walker what is done with each entry
     * @throws IOException as {@link #walk(Path, PosixWalker)}
     */
    public void walk(byte[] start, int maxDepth, PosixWalker walker) throws IOException {
        TreeWalk.walk(handle, bytes(start), PosixTreeNative.OPEN_BENEATH, null, maxDepth,
                walker);
    }

    /** Closes the directory's descriptor, once no call is using it. */
    @Override
    public void close() {
        handle.close();
    }

    @Override
    public String toString() {
        return "PosixRoot[" + PathBytes.display(pathBytes) + "]";
    }

    private static byte[] bytes(Path path) {
        return PathBytes.of(path);
    }

    private static byte[] bytes(byte[] path) {
        return PathBytes.checked(path).length == 0 ? DOT : path.clone();
    }

    private static Path relative(byte[] bytes) {
        return PathBytes.toPath(bytes);
    }

    private static void check(int errno, byte[] path) throws IOException {
        if (errno != 0) {
            throw PosixErrors.exception(errno, PathBytes.display(path), null);
        }
    }
}
