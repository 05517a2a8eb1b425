package com.tarn.io.file;

import java.io.Closeable;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.channels.SeekableByteChannel;
import java.nio.file.CopyOption;
import java.nio.file.FileSystemException;
import java.nio.file.LinkOption;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.UserPrincipal;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Objects;
import java.util.Set;

/**
 * A handle on a directory, and the file operations of {@link PosixFiles} on paths relative to
 * it that never reach outside it: {@code ..} may go up only as far as the root, and a symbolic
 * link is refused ({@link Links#NEVER}, what {@link PosixFiles#openRoot(Path)} gives) or
 * followed only while it stays beneath the root ({@link Links#INSIDE}). A final link is
 * followed only by the methods that open a file's content (the streams, the channel and
 * {@link #openRoot(Path)}); the others act on the link itself, or refuse it where they need a
 * directory. The kernel resolves each path with {@code openat2(RESOLVE_BENEATH)} (Linux 5.6
 * and later); where it lacks that call, the path is walked one component at a time from held
 * descriptors opened with {@code O_NOFOLLOW}. Renaming or swapping directories inside the root
 * while a call runs cannot make it reach a file outside, and a stream or channel works on the
 * descriptor it opened, never on the path again.
 *
 * <p>An escape (an absolute path, a {@code ..} that would climb out, a link that leads out)
 * fails with a {@link PathEscapeException} naming the relative path and saying why; a link
 * refused under {@link Links#NEVER} fails with ELOOP
 * ({@link java.nio.file.FileSystemLoopException}). Paths are given as {@link Path}s of the
 * default file system (relative ones; "" and "." name the root itself), whose own bytes go to
 * the kernel as {@link PosixFiles} describes, or as the bytes the kernel gets (no bytes: the
 * root itself, for every method); the paths of entries and links are made from the bytes,
 * relative to the root.
 *
 * <p>The handle stays on the directory it opened even if that is renamed. It may be used from
 * several threads at once; {@link #close()} waits for no call but lets running calls finish
 * on the descriptor, and later calls fail with
 * {@link java.nio.file.ClosedDirectoryStreamException}. Streams, channels and sub-roots it
 * opened stay open.
 */
public final class PosixRoot implements Closeable {
    private static final byte[] DOT = {'.'};

    /**
     * How a root treats the symbolic links on the paths it is given.
     */
    public enum Links {
        /**
         * Every symbolic link on the way is refused: a path through one fails with
         * {@link java.nio.file.FileSystemLoopException} (ELOOP), wherever it leads. What
         * {@link PosixFiles#openRoot(Path)} gives.
         */
        NEVER,
        /**
         * A symbolic link on the way is followed when it stays beneath the root: its text is
         * resolved relative to the directory that holds it, and one that is absolute or whose
         * {@code ..} climbs above the root fails with {@link PathEscapeException}; more than 40
         * links on one path fail with ELOOP. A final link is followed only by the methods that
         * open a file's content ({@code newInputStream}, {@code newOutputStream},
         * {@code newByteChannel}, {@code openRoot}); the others act on the link itself, or
         * refuse it where they need a directory, as under {@link #NEVER}.
         */
        INSIDE
    }

    private static final int MODE_FILE = 0666;

    private final byte[] pathBytes;
    private volatile Path path;
    private final DirectoryHandle handle;
    private final Links links;

    private PosixRoot(byte[] pathBytes, Path path, DirectoryHandle handle, Links links) {
        this.pathBytes = pathBytes;
        this.path = path;
        this.handle = handle;
        this.links = links;
    }

    /** The root on dir, resolved as any path but for a final link, which is refused. */
    static PosixRoot open(Path dir, Links links) throws IOException {
        Objects.requireNonNull(links, "links");
        byte[] bytes = PathBytes.of(dir);
        return new PosixRoot(bytes, dir, TreeOps.open(null, bytes, 0, PathBytes.shown(dir)),
                links);
    }

    /** The root on the directory dir's bytes name, as {@link #open(Path, Links)}. */
    static PosixRoot open(byte[] dir, Links links) throws IOException {
        Objects.requireNonNull(links, "links");
        return new PosixRoot(dir, null, TreeOps.open(null, dir, 0, PathBytes.display(dir)),
                links);
    }

    /**
     * How this root treats symbolic links.
     *
     * @return the policy it was opened with; a sub-root's is its parent's
     */
    public Links links() {
        return links;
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
     * As {@link #facts(Path)}, the path given as bytes (empty: the root itself, as java.nio
     * reads the empty path as the directory it is resolved against).
     *
     * @param path relative to the root
     * @return its facts
     * @throws IOException as {@link #facts(Path)}
     */
    public PosixFacts facts(byte[] path) throws IOException {
        long[] record = new long[PosixFacts.RECORD_LONGS];
        int fd = handle.acquire();
        try {
            check(PosixRootNative.facts(fd, bytes(path), linkCode(), record), path);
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
        if (links == Links.INSIDE) {
            TreeOps.Split split = TreeOps.split(bytes(path));
            int dir = open(split.parent, PosixRootNative.OPEN_DIRECTORY, 0);
            try {
                check(PosixTreeNative.setMode(dir, split.nameOrDot(), mode), path);
            } finally {
                PosixTreeNative.close(dir);
            }
            return;
        }
        int fd = handle.acquire();
        try {
            check(PosixTreeNative.setMode(fd, bytes(path), mode), path);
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
        if (links == Links.INSIDE) {
            // The directories of the path by the root's policy, its last name itself.
            TreeOps.Split split = TreeOps.split(bytes(path));
            int dir = open(split.parent, PosixRootNative.OPEN_DIRECTORY, 0);
            try {
                setPermissionsAt(dir, split.nameOrDot(), path, permissions);
            } finally {
                PosixTreeNative.close(dir);
            }
            return;
        }
        int fd = handle.acquire();
        try {
            setPermissionsAt(fd, bytes(path), path, permissions);
        } finally {
            handle.release();
        }
    }

    /** setPermissions of name relative to dirfd: the set-id and sticky bits the file has. */
    private void setPermissionsAt(int dirfd, byte[] name, byte[] path,
            Set<PosixFilePermission> permissions) throws IOException {
        long[] record = new long[PosixFacts.RECORD_LONGS];
        check(PosixTreeNative.facts(dirfd, name, record), path);
        check(EntryChange.checked(dirfd, name, record, PosixTreeNative.CHANGE_MODE,
                EntryChange.keepingSpecialBits(TreeOps.permissionBits(permissions)), -1, -1,
                true), path);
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
            check(PosixRootNative.setOwner(fd, bytes(path), linkCode(), uid, gid),
                    path);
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
            check(PosixRootNative.createSymbolicLink(fd, bytes(link), linkCode(),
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
        int[] errno = new int[1];
        byte[] text;
        int fd = handle.acquire();
        try {
            text = PosixRootNative.readSymbolicLink(fd, bytes(link), linkCode(),
                    errno);
        } finally {
            handle.release();
        }
        if (text == null) {
            throw isEscape(errno[0]) ? escape(link, errno[0])
                    : PosixErrors.linkException(errno[0], PathBytes.display(link));
        }
        return text;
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
            check(PosixRootNative.delete(fd, bytes(path), linkCode()), path);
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
        try {
            return TreeWalk.list(handle, bytes, listHow(), relative(bytes));
        } catch (FileSystemException e) {
            throw escaped(e, bytes);
        }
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
        byte[] bytes = bytes(dir);
        try {
            return TreeWalk.list(handle, bytes, listHow(), null);
        } catch (FileSystemException e) {
            throw escaped(e, bytes);
        }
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
        return newDirectoryStream(bytes(dir), true, null);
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
        return newDirectoryStream(bytes(dir), true,
                java.util.Objects.requireNonNull(filter, "filter"));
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
        return newDirectoryStream(bytes(dir), false, null);
    }

    /**
     * A directory stream opened as {@link #list(Path)} opens its directory (the root's link
     * policy, an escape told as one), its entries' paths relative to the root when asked.
     */
    private java.nio.file.DirectoryStream<PosixEntry> newDirectoryStream(byte[] bytes,
            boolean paths, java.nio.file.DirectoryStream.Filter<? super PosixEntry> filter)
            throws IOException {
        try {
            return PosixDirectoryStream.open(handle, bytes, listHow(),
                    paths ? relative(bytes) : null, filter);
        } catch (FileSystemException e) {
            throw escaped(e, bytes);
        }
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
        try {
            TreeWalk.walk(handle, bytes, walkHow(), relative(bytes), maxDepth, walker);
        } catch (FileSystemException e) {
            throw escaped(e, bytes);
        }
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
        byte[] bytes = bytes(start);
        try {
            TreeWalk.walk(handle, bytes, walkHow(), null, maxDepth, walker);
        } catch (FileSystemException e) {
            throw escaped(e, bytes);
        }
    }

    /**
     * Opens a file beneath the root for reading, as {@link java.nio.file.Files#newInputStream}
     * does: the file is opened once ({@code openat2} beneath the root's descriptor, or the
     * component walk) and the stream reads that descriptor, never the path again. A final
     * symbolic link is refused (ELOOP) under {@link Links#NEVER} or with
     * {@link LinkOption#NOFOLLOW_LINKS}, and followed while it stays beneath the root under
     * {@link Links#INSIDE}.
     *
     * @param path relative to the root
     * @param options {@link StandardOpenOption#READ} and {@link LinkOption#NOFOLLOW_LINKS} (none:
     *     READ)
     * @return a stream on the file, to be closed
     * @throws IOException when the file cannot be reached beneath the root
     *     ({@link PathEscapeException} for a path that leads out), or opened
     * @throws UnsupportedOperationException for {@code WRITE}, {@code APPEND} or an option
     *     this method does not know
     */
    public InputStream newInputStream(Path path, OpenOption... options) throws IOException {
        return newInputStream(bytes(path), options);
    }

    /**
     * As {@link #newInputStream(Path, OpenOption...)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param options as {@link #newInputStream(Path, OpenOption...)}
     * @return a stream on the file, to be closed
     * @throws IOException as {@link #newInputStream(Path, OpenOption...)}
     */
    public InputStream newInputStream(byte[] path, OpenOption... options) throws IOException {
        Set<OpenOption> set = new HashSet<>(Arrays.asList(options));
        for (OpenOption option : set) {
            if (option == StandardOpenOption.WRITE || option == StandardOpenOption.APPEND) {
                throw new UnsupportedOperationException("'" + option + "' not allowed");
            }
        }
        set.add(StandardOpenOption.READ);
        return new RootChannel.Input(openFile(bytes(path), set, MODE_FILE));
    }

    /**
     * Opens or creates a file beneath the root for writing, as
     * {@link java.nio.file.Files#newOutputStream} does: with no options, CREATE,
     * TRUNCATE_EXISTING and WRITE. The stream writes the descriptor opened, never the path
     * again; a file created has mode 0666 less the umask. Links as
     * {@link #newInputStream(Path, OpenOption...)}.
     *
     * @param path relative to the root
     * @param options the options of {@link #newByteChannel(Path, Set, FileAttribute...)} but
     *     READ
     * @return a stream on the file, to be closed
     * @throws IOException as {@link #newInputStream(Path, OpenOption...)};
     *     {@link java.nio.file.FileAlreadyExistsException} for CREATE_NEW and a file that
     *     exists
     * @throws IllegalArgumentException for READ, or APPEND with TRUNCATE_EXISTING
     */
    public OutputStream newOutputStream(Path path, OpenOption... options) throws IOException {
        return newOutputStream(bytes(path), options);
    }

    /**
     * As {@link #newOutputStream(Path, OpenOption...)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param options as {@link #newOutputStream(Path, OpenOption...)}
     * @return a stream on the file, to be closed
     * @throws IOException as {@link #newOutputStream(Path, OpenOption...)}
     */
    public OutputStream newOutputStream(byte[] path, OpenOption... options) throws IOException {
        Set<OpenOption> set = new HashSet<>(Arrays.asList(options));
        if (set.contains(StandardOpenOption.READ)) {
            throw new IllegalArgumentException("READ not allowed");
        }
        if (set.isEmpty()) {
            set.add(StandardOpenOption.CREATE);
            set.add(StandardOpenOption.TRUNCATE_EXISTING);
        }
        set.add(StandardOpenOption.WRITE);
        return new RootChannel.Output(openFile(bytes(path), set, MODE_FILE));
    }

    /**
     * Opens or creates a file beneath the root, as {@link java.nio.file.Files#newByteChannel}
     * does, with its options: READ (the default), WRITE, APPEND (implies WRITE), CREATE and
     * CREATE_NEW (with WRITE; CREATE_NEW never follows a final link), TRUNCATE_EXISTING (with
     * WRITE), SYNC, DSYNC, SPARSE (ignored) and {@link LinkOption#NOFOLLOW_LINKS}. A file
     * created has the mode of a {@code posix:permissions} attribute
     * ({@link java.nio.file.attribute.PosixFilePermissions#asFileAttribute}), else 0666, less
     * the umask. The channel reads and writes the descriptor opened, never the path again, and
     * may be used from several threads (one call at a time); links as
     * {@link #newInputStream(Path, OpenOption...)}.
     *
     * @param path relative to the root
     * @param options how to open it
     * @param attributes at most a {@code posix:permissions} attribute
     * @return a channel on the file, to be closed
     * @throws IOException as {@link #newOutputStream(Path, OpenOption...)}
     * @throws IllegalArgumentException for READ with APPEND, or APPEND with TRUNCATE_EXISTING
     * @throws UnsupportedOperationException for DELETE_ON_CLOSE, an option of another kind, or
     *     another attribute
     */
    public SeekableByteChannel newByteChannel(Path path, Set<? extends OpenOption> options,
            FileAttribute<?>... attributes) throws IOException {
        return newByteChannel(bytes(path), options, attributes);
    }

    /**
     * As {@link #newByteChannel(Path, Set, FileAttribute...)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param options how to open it
     * @param attributes at most a {@code posix:permissions} attribute
     * @return a channel on the file, to be closed
     * @throws IOException as {@link #newByteChannel(Path, Set, FileAttribute...)}
     */
    public SeekableByteChannel newByteChannel(byte[] path, Set<? extends OpenOption> options,
            FileAttribute<?>... attributes) throws IOException {
        Set<OpenOption> set = new HashSet<>(options);
        boolean write = set.contains(StandardOpenOption.WRITE)
                || set.contains(StandardOpenOption.APPEND);
        boolean read = set.contains(StandardOpenOption.READ) || !write;
        if (read && set.contains(StandardOpenOption.APPEND)) {
            throw new IllegalArgumentException("READ + APPEND not allowed");
        }
        HeldFile file = openFile(bytes(path), set, OpenFlags.mode(attributes));
        return new RootChannel(file, read, write);
    }

    /**
     * Creates a directory beneath the root with {@code mkdirat} relative to the directory that
     * holds it, its mode mode less the umask.
     *
     * @param path relative to the root
     * @param mode the mode bits (the 12 low bits are used)
     * @throws IOException when its directory cannot be reached beneath the root, or it is not
     *     made ({@link java.nio.file.FileAlreadyExistsException} when the name exists, a link
     *     included)
     */
    public void createDirectory(Path path, int mode) throws IOException {
        createDirectory(bytes(path), mode);
    }

    /**
     * As {@link #createDirectory(Path, int)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param mode the mode bits
     * @throws IOException as {@link #createDirectory(Path, int)}
     */
    public void createDirectory(byte[] path, int mode) throws IOException {
        int fd = handle.acquire();
        try {
            check(PosixRootNative.createDirectory(fd, bytes(path), linkCode(),
                    mode), path);
        } finally {
            handle.release();
        }
    }

    /**
     * Renames source to target, both beneath the root, in one {@code renameat2} relative to
     * the directories that hold them: a link is moved itself. The rename is atomic, so
     * {@link StandardCopyOption#ATOMIC_MOVE} always holds; without
     * {@link StandardCopyOption#REPLACE_EXISTING} it is made with {@code RENAME_NOREPLACE} and
     * an existing target fails with {@link java.nio.file.FileAlreadyExistsException} (the same
     * file under both names is no change, as in java.nio). A rename across mounts fails with
     * EXDEV.
     *
     * @param source relative to the root
     * @param target relative to the root
     * @param options REPLACE_EXISTING, ATOMIC_MOVE, COPY_ATTRIBUTES and NOFOLLOW_LINKS (the
     *     last two change nothing: a rename keeps the file as it is, and follows no link)
     * @throws IOException when either cannot be reached beneath the root, or the rename fails
     * @throws UnsupportedOperationException for an option of another kind
     */
    public void move(Path source, Path target, CopyOption... options) throws IOException {
        move(bytes(source), bytes(target), options);
    }

    /**
     * As {@link #move(Path, Path, CopyOption...)}, the paths given as bytes.
     *
     * @param source relative to the root
     * @param target relative to the root
     * @param options as {@link #move(Path, Path, CopyOption...)}
     * @throws IOException as {@link #move(Path, Path, CopyOption...)}
     */
    public void move(byte[] source, byte[] target, CopyOption... options) throws IOException {
        boolean replace = false;
        for (CopyOption option : options) {
            if (option == StandardCopyOption.REPLACE_EXISTING) {
                replace = true;
            } else if (option != StandardCopyOption.ATOMIC_MOVE
                    && option != StandardCopyOption.COPY_ATTRIBUTES
                    && option != LinkOption.NOFOLLOW_LINKS) {
                throw option == null ? new NullPointerException()
                        : new UnsupportedOperationException("Unsupported copy option");
            }
        }
        int errno;
        int fd = handle.acquire();
        try {
            errno = PosixRootNative.move(fd, bytes(source), bytes(target),
                    linkCode(), replace);
        } finally {
            handle.release();
        }
        checkTwo(errno, source, target);
    }

    /**
     * Makes a hard link at link to the file existing names, both beneath the root, with
     * {@code linkat} relative to the directories that hold them; a symbolic link at existing
     * is linked itself, never its target.
     *
     * @param link relative to the root: the new name
     * @param existing relative to the root
     * @throws IOException when either cannot be reached beneath the root, or the link is not
     *     made ({@link java.nio.file.FileAlreadyExistsException} when link exists)
     */
    public void createLink(Path link, Path existing) throws IOException {
        createLink(bytes(link), bytes(existing));
    }

    /**
     * As {@link #createLink(Path, Path)}, the paths given as bytes.
     *
     * @param link relative to the root
     * @param existing relative to the root
     * @throws IOException as {@link #createLink(Path, Path)}
     */
    public void createLink(byte[] link, byte[] existing) throws IOException {
        int errno;
        int fd = handle.acquire();
        try {
            errno = PosixRootNative.createLink(fd, bytes(link),
                    bytes(existing), linkCode());
        } finally {
            handle.release();
        }
        checkTwo(errno, link, existing);
    }

    /**
     * Opens a root on a directory beneath this one: its own descriptor, on which every path is
     * resolved beneath it, so no path given to it reaches back into this root's other files
     * (its {@code ..} stops at the sub-root). It has this root's {@link Links} policy and
     * stays open when this root is closed; a final link is followed as
     * {@link #newInputStream(Path, OpenOption...)} follows one.
     *
     * @param dir relative to this root
     * @return the sub-root, to be closed
     * @throws IOException when dir cannot be reached beneath this root, or is no directory
     */
    public PosixRoot openRoot(Path dir) throws IOException {
        byte[] bytes = bytes(dir);
        PosixRoot sub = openRoot(bytes);
        Path known = path;
        if (known != null) {
            sub.path = known.resolve(dir);
        }
        return sub;
    }

    /**
     * As {@link #openRoot(Path)}, the directory given as bytes; the sub-root's
     * {@link #pathBytes()} are this root's, a slash and these.
     *
     * @param dir relative to this root
     * @return the sub-root, to be closed
     * @throws IOException as {@link #openRoot(Path)}
     */
    public PosixRoot openRoot(byte[] dir) throws IOException {
        byte[] bytes = bytes(dir);
        int fd = open(bytes, PosixRootNative.OPEN_DIRECTORY, 0);
        return new PosixRoot(PathBytes.joined(pathBytes, bytes, 0, bytes.length), null,
                new DirectoryHandle(fd), links);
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

    /** The exception of a failed call on path: a {@link PathEscapeException} for EXDEV. */
    private void check(int errno, byte[] path) throws IOException {
        if (errno != 0) {
            throw isEscape(errno) ? escape(path, errno)
                    : PosixErrors.exception(errno, PathBytes.display(path), null);
        }
    }

    private int linkCode() {
        return links == Links.INSIDE ? PosixRootNative.LINKS_INSIDE : PosixRootNative.LINKS_NEVER;
    }

    private int listHow() {
        return links == Links.INSIDE ? PosixTreeNative.OPEN_INSIDE : PosixTreeNative.OPEN_BENEATH;
    }

    /** A walk opens the start's directory: its own last name, a link, is followed inside. */
    private int walkHow() {
        return links == Links.INSIDE ? PosixTreeNative.OPEN_INSIDE | PosixTreeNative.OPEN_FOLLOW
                : PosixTreeNative.OPEN_BENEATH;
    }

    /** A descriptor of what path names beneath the root, opened with the flags of open. */
    private int open(byte[] path, int flags, int mode) throws IOException {
        int[] errno = new int[1];
        int opened;
        int fd = handle.acquire();
        try {
            opened = PosixRootNative.open(fd, bytes(path), flags, mode, linkCode(),
                    errno);
        } finally {
            handle.release();
        }
        if (opened < 0) {
            check(errno[0], path);
        }
        return opened;
    }

    private HeldFile openFile(byte[] path, Set<OpenOption> options, int mode)
            throws IOException {
        return new HeldFile(open(path, OpenFlags.of(options), mode), PathBytes.display(path));
    }

    private static boolean isEscape(int errno) {
        return errno != 0 && PosixErrors.name(errno).equals("EXDEV");
    }

    /**
     * The exception of a failed call on two paths: for EXDEV, the escape of the first of them
     * that leads out, or, when neither does, the EXDEV of a rename or link across mounts.
     */
    private void checkTwo(int errno, byte[] first, byte[] second) throws IOException {
        if (errno == 0) {
            return;
        }
        String one = PathBytes.display(first);
        String two = PathBytes.display(second);
        if (isEscape(errno)) {
            for (byte[] path : new byte[][] {first, second}) {
                int why = escapeCause(path);
                if (why != PosixRootNative.ESCAPE_NONE) {
                    throw escape(PathBytes.display(path), path == first ? two : one, why,
                            errno);
                }
            }
        }
        throw PosixErrors.exception(errno, one, two);
    }

    /** The cause of path's escape, as the component walk finds it now. */
    private int escapeCause(byte[] path) {
        int fd;
        try {
            fd = handle.acquire();
        } catch (RuntimeException closed) {
            return PosixRootNative.ESCAPE_NONE;
        }
        try {
            return PosixRootNative.escape(fd, PathBytes.checked(path), linkCode());
        } finally {
            handle.release();
        }
    }

    /** The escape of path, its cause found by the component walk. */
    private PathEscapeException escape(byte[] path, int errno) {
        return escape(PathBytes.display(path), null, escapeCause(path), errno);
    }

    private static PathEscapeException escape(String file, String other, int why, int errno) {
        String reason;
        switch (why) {
            case PosixRootNative.ESCAPE_ABSOLUTE:
                reason = "an absolute path leads out of the root";
                break;
            case PosixRootNative.ESCAPE_DOT_DOT:
                reason = "\"..\" climbs above the root";
                break;
            case PosixRootNative.ESCAPE_LINK:
                reason = "a symbolic link leads out of the root";
                break;
            default:
                reason = "the path leads out of the root";
                break;
        }
        return new PathEscapeException(file, other, reason, errno, PosixErrors.name(errno));
    }

    /** A walk's or listing's EXDEV, which only its start's resolution gives, as an escape. */
    private FileSystemException escaped(FileSystemException e, byte[] start) {
        if (e instanceof PathEscapeException || !(e instanceof PosixException)
                || !((PosixException) e).errnoName().equals("EXDEV")) {
            return e;
        }
        return escape(e.getFile(), null, escapeCause(start), ((PosixException) e).errno());
    }

    // ---- ACLs, extended attributes, capabilities and inode flags beneath the root

    /** A metadata call on one file of the root. */
    private interface MetaCall<T> {
        T call(PosixMeta meta) throws IOException;
    }

    /** A metadata call that gives nothing back. */
    private interface MetaChange {
        void call(PosixMeta meta) throws IOException;
    }

    /**
     * The file path names beneath the root, resolved with the root's link policy (the last
     * name never followed), for the metadata calls.
     */
    private PosixMeta meta(byte[] path) {
        return new PosixMeta(handle, bytes(path), PathBytes.display(path),
                links == Links.INSIDE ? PosixMetaNative.LINKS_INSIDE
                        : PosixMetaNative.LINKS_NEVER);
    }

    private <T> T onMeta(byte[] path, MetaCall<T> call) throws IOException {
        try {
            return call.call(meta(path));
        } catch (FileSystemException e) {
            throw escaped(e, path);
        }
    }

    private void changeMeta(byte[] path, MetaChange change) throws IOException {
        onMeta(path, meta -> {
            change.call(meta);
            return null;
        });
    }

    /**
     * The access ACL of the file path names, as {@link PosixFiles#acl}, resolved beneath the
     * root (a final link itself; a path that leads out: {@link PathEscapeException}).
     *
     * @param path relative to the root
     * @return its ACL
     * @throws IOException as {@link PosixFiles#acl}, or when it cannot be reached beneath the
     *     root
     */
    public PosixAcl acl(Path path) throws IOException {
        return acl(bytes(path));
    }

    /**
     * As {@link #acl(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @return its ACL
     * @throws IOException as {@link #acl(Path)}
     */
    public PosixAcl acl(byte[] path) throws IOException {
        return onMeta(path, PosixMeta::acl);
    }

    /**
     * The default ACL, as {@link PosixFiles#defaultAcl}, beneath the root as {@link #acl(Path)}.
     *
     * @param path relative to the root
     * @return its default ACL, empty when none
     * @throws IOException as {@link #acl(Path)}
     */
    public PosixAcl defaultAcl(Path path) throws IOException {
        return defaultAcl(bytes(path));
    }

    /**
     * As {@link #defaultAcl(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @return its default ACL, empty when none
     * @throws IOException as {@link #acl(Path)}
     */
    public PosixAcl defaultAcl(byte[] path) throws IOException {
        return onMeta(path, PosixMeta::defaultAcl);
    }

    /**
     * Sets the access ACL, as {@link PosixFiles#setAcl}, beneath the root as {@link #acl(Path)}.
     *
     * @param path relative to the root
     * @param acl the ACL
     * @throws IOException as {@link PosixFiles#setAcl}, or as {@link #acl(Path)}
     */
    public void setAcl(Path path, PosixAcl acl) throws IOException {
        setAcl(bytes(path), acl);
    }

    /**
     * As {@link #setAcl(Path, PosixAcl)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param acl the ACL
     * @throws IOException as {@link #setAcl(Path, PosixAcl)}
     */
    public void setAcl(byte[] path, PosixAcl acl) throws IOException {
        PosixAcl masked = PosixFiles.maskedIfNeeded(acl);
        changeMeta(path, meta -> meta.setAcl(masked));
    }

    /**
     * Sets the default ACL (empty: removes it), as {@link PosixFiles#setDefaultAcl}.
     *
     * @param path relative to the root
     * @param acl the default ACL
     * @throws IOException as {@link #setAcl(Path, PosixAcl)}
     */
    public void setDefaultAcl(Path path, PosixAcl acl) throws IOException {
        setDefaultAcl(bytes(path), acl);
    }

    /**
     * As {@link #setDefaultAcl(Path, PosixAcl)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param acl the default ACL
     * @throws IOException as {@link #setAcl(Path, PosixAcl)}
     */
    public void setDefaultAcl(byte[] path, PosixAcl acl) throws IOException {
        PosixAcl masked = PosixFiles.maskedIfNeeded(acl);
        changeMeta(path, meta -> meta.setDefaultAcl(masked));
    }

    /**
     * Removes the default ACL, as {@link PosixFiles#removeDefaultAcl}.
     *
     * @param path relative to the root
     * @throws IOException as {@link #acl(Path)}
     */
    public void removeDefaultAcl(Path path) throws IOException {
        removeDefaultAcl(bytes(path));
    }

    /**
     * As {@link #removeDefaultAcl(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @throws IOException as {@link #acl(Path)}
     */
    public void removeDefaultAcl(byte[] path) throws IOException {
        changeMeta(path, meta -> meta.removeIfPresent(PosixMeta.DEFAULT_ACL));
    }

    /**
     * The extended attribute names, as {@link PosixFiles#xattrNames}, of the file itself.
     *
     * @param path relative to the root
     * @return the names
     * @throws IOException as {@link PosixFiles#xattrNames}, or as {@link #acl(Path)}
     */
    public List<String> xattrNames(Path path) throws IOException {
        return xattrNames(bytes(path));
    }

    /**
     * As {@link #xattrNames(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @return the names
     * @throws IOException as {@link #xattrNames(Path)}
     */
    public List<String> xattrNames(byte[] path) throws IOException {
        return onMeta(path, PosixMeta::names);
    }

    /**
     * An extended attribute's value, as {@link PosixFiles#getXattr}.
     *
     * @param path relative to the root
     * @param name the attribute's full name
     * @return its value
     * @throws IOException as {@link PosixFiles#getXattr}, or as {@link #acl(Path)}
     */
    public byte[] getXattr(Path path, String name) throws IOException {
        return getXattr(bytes(path), name);
    }

    /**
     * As {@link #getXattr(Path, String)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param name the attribute's full name
     * @return its value
     * @throws IOException as {@link #getXattr(Path, String)}
     */
    public byte[] getXattr(byte[] path, String name) throws IOException {
        return onMeta(path, meta -> meta.value(name));
    }

    /**
     * Sets an extended attribute, as {@link PosixFiles#setXattr}.
     *
     * @param path relative to the root
     * @param name the attribute's full name
     * @param value its value
     * @throws IOException as {@link PosixFiles#setXattr}, or as {@link #acl(Path)}
     */
    public void setXattr(Path path, String name, byte[] value) throws IOException {
        setXattr(bytes(path), name, value);
    }

    /**
     * As {@link #setXattr(Path, String, byte[])}, the path given as bytes.
     *
     * @param path relative to the root
     * @param name the attribute's full name
     * @param value its value
     * @throws IOException as {@link #setXattr(Path, String, byte[])}
     */
    public void setXattr(byte[] path, String name, byte[] value) throws IOException {
        changeMeta(path, meta -> meta.set(name, value));
    }

    /**
     * Removes an extended attribute, as {@link PosixFiles#removeXattr}.
     *
     * @param path relative to the root
     * @param name the attribute's full name
     * @throws IOException as {@link PosixFiles#removeXattr}, or as {@link #acl(Path)}
     */
    public void removeXattr(Path path, String name) throws IOException {
        removeXattr(bytes(path), name);
    }

    /**
     * As {@link #removeXattr(Path, String)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param name the attribute's full name
     * @throws IOException as {@link #removeXattr(Path, String)}
     */
    public void removeXattr(byte[] path, String name) throws IOException {
        changeMeta(path, meta -> meta.remove(name));
    }

    /**
     * The file capabilities, as {@link PosixFiles#capabilities}.
     *
     * @param path relative to the root
     * @return the capabilities, empty when none
     * @throws IOException as {@link PosixFiles#capabilities}, or as {@link #acl(Path)}
     */
    public FileCapabilities capabilities(Path path) throws IOException {
        return capabilities(bytes(path));
    }

    /**
     * As {@link #capabilities(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @return the capabilities, empty when none
     * @throws IOException as {@link #capabilities(Path)}
     */
    public FileCapabilities capabilities(byte[] path) throws IOException {
        return onMeta(path, PosixMeta::capabilities);
    }

    /**
     * Sets the file capabilities (empty ones remove them), as
     * {@link PosixFiles#setCapabilities}.
     *
     * @param path relative to the root
     * @param caps the capabilities
     * @throws IOException as {@link PosixFiles#setCapabilities}, or as {@link #acl(Path)}
     */
    public void setCapabilities(Path path, FileCapabilities caps) throws IOException {
        setCapabilities(bytes(path), caps);
    }

    /**
     * As {@link #setCapabilities(Path, FileCapabilities)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param caps the capabilities
     * @throws IOException as {@link #setCapabilities(Path, FileCapabilities)}
     */
    public void setCapabilities(byte[] path, FileCapabilities caps) throws IOException {
        changeMeta(path, meta -> meta.setCapabilities(caps));
    }

    /**
     * The inode flags, as {@link PosixFiles#inodeFlags}: a final link is refused (EOPNOTSUPP),
     * never followed.
     *
     * @param path relative to the root
     * @return the flags
     * @throws IOException as {@link PosixFiles#inodeFlags}, or as {@link #acl(Path)}
     */
    public Set<InodeFlag> inodeFlags(Path path) throws IOException {
        return inodeFlags(bytes(path));
    }

    /**
     * As {@link #inodeFlags(Path)}, the path given as bytes.
     *
     * @param path relative to the root
     * @return the flags
     * @throws IOException as {@link #inodeFlags(Path)}
     */
    public Set<InodeFlag> inodeFlags(byte[] path) throws IOException {
        return onMeta(path, PosixMeta::inodeFlags);
    }

    /**
     * Sets the inode flags, as {@link PosixFiles#setInodeFlags}.
     *
     * @param path relative to the root
     * @param flags the flags it is to have
     * @throws IOException as {@link PosixFiles#setInodeFlags}, or as {@link #acl(Path)}
     */
    public void setInodeFlags(Path path, Set<InodeFlag> flags) throws IOException {
        setInodeFlags(bytes(path), flags);
    }

    /**
     * As {@link #setInodeFlags(Path, Set)}, the path given as bytes.
     *
     * @param path relative to the root
     * @param flags the flags it is to have
     * @throws IOException as {@link #setInodeFlags(Path, Set)}
     */
    public void setInodeFlags(byte[] path, Set<InodeFlag> flags) throws IOException {
        changeMeta(path, meta -> meta.setInodeFlags(flags));
    }

    /**
     * Copies every permission fact of one file of the root to another, as
     * {@link PosixFiles#copyMetadata}, both resolved beneath the root with its link policy,
     * each fact written relative to the directory that holds to.
     *
     * @param from relative to the root: the file whose facts are copied
     * @param to relative to the root: the file that gets them
     * @return what could not be copied, one exception each ({@link PathEscapeException} for
     *     a path of to that leads out); empty when all was
     * @throws IOException when from's status cannot be read beneath the root
     */
    public List<IOException> copyMetadata(Path from, Path to) throws IOException {
        return copyMetadata(bytes(from), bytes(to));
    }

    /**
     * As {@link #copyMetadata(Path, Path)}, the paths given as bytes.
     *
     * @param from relative to the root: the file whose facts are copied
     * @param to relative to the root: the file that gets them
     * @return what could not be copied, one exception each; empty when all was
     * @throws IOException as {@link #copyMetadata(Path, Path)}
     */
    public List<IOException> copyMetadata(byte[] from, byte[] to) throws IOException {
        PosixMeta target = meta(to);
        List<IOException> problems = onMeta(from, source -> MetadataCopy.copy(source, target));
        List<IOException> shown = new java.util.ArrayList<>(problems.size());
        for (IOException problem : problems) {
            shown.add(problem instanceof FileSystemException
                    ? escaped((FileSystemException) problem, to) : problem);
        }
        return java.util.Collections.unmodifiableList(shown);
    }
}
