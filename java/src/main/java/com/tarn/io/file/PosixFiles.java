package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Path;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.UserPrincipal;
import java.nio.file.attribute.UserPrincipalNotFoundException;
import java.util.List;
import java.util.Objects;
import java.util.Set;

/**
 * Unix file facts and changes over {@link Path}s of the default file system, each method one
 * native call and, for most, one system call. None follows a final symbolic link: a link is
 * read, changed or refused as itself; only the calls that say so follow one when asked, and
 * then from one resolution of the name, acting on the descriptor it gave.
 *
 * <p>Failures throw java.nio's exception types ({@link java.nio.file.NoSuchFileException},
 * {@link java.nio.file.AccessDeniedException} for EACCES and EPERM, ...), with
 * {@code getFile()} the path, {@code getReason()} the C library's text and the errno's name,
 * and the errno through {@link PosixException}.
 *
 * <p>A {@code Path} goes to the kernel as the bytes it holds, those java.nio would hand it,
 * never as its text: in a locale whose file-name encoding cannot spell a name, the text of a
 * {@code Path} that {@link java.nio.file.Files#list} made holds U+FFFD and may be the text of
 * another name too, yet these methods act on the file the {@code Path} names. A relative
 * {@code Path} stays relative; one of another provider throws
 * {@link java.nio.file.ProviderMismatchException}. Every {@code Path} returned names, through
 * java.nio, the file its bytes name. Every method that takes a path also has a form that takes
 * its bytes, which go to the kernel as they are. Byte paths with a zero byte throw
 * {@link java.nio.file.InvalidPathException}; a path of 4096 bytes or more fails with
 * ENAMETOOLONG before any system call.
 */
public final class PosixFiles {
    private PosixFiles() {}

    private static final int ID_UNCHANGED = -1;

    /** The file named in an exception: the path's text, or the bytes decoded. */
    private static String file(String text, byte[] bytes) {
        return bytes != null ? PathBytes.display(bytes) : text;
    }

    private static void check(int errno, String text, byte[] bytes) throws IOException {
        if (errno != 0) {
            throw PosixErrors.exception(errno, file(text, bytes), null);
        }
    }

    // ---- Facts

    /**
     * The status of a file, from one lstat: a consistent snapshot of the file itself (of the
     * link, for a symbolic link).
     *
     * @param path the file
     * @return its facts
     * @throws IOException the java.nio exception for the errno of the call
     */
    public static PosixFacts facts(Path path) throws IOException {
        String text = PathBytes.text(path);
        return facts(text, PathBytes.unlessText(text, path));
    }

    /**
     * {@link #facts(Path)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @return its facts
     * @throws IOException the java.nio exception for the errno of the call
     */
    public static PosixFacts facts(byte[] path) throws IOException {
        return facts(null, PathBytes.checked(path));
    }

    static PosixFacts facts(String text, byte[] bytes) throws IOException {
        long[] record = new long[PosixFacts.RECORD_LONGS];
        check(PosixNative.facts(text, bytes, record), text, bytes);
        return PosixFacts.fromRecord(record, 0, null);
    }

    /**
     * The directory that holds the last name of a path given as bytes, as the walks and
     * {@link #delete(byte[])} take it: the bytes before the last slash (trailing slashes
     * aside), {@code .} for a name without one, {@code /} for a name right under it; a path
     * whose last name is {@code .} or {@code ..} names a directory itself and is its own.
     *
     * @param path the path's bytes
     * @return the directory's path bytes
     */
    public static byte[] parentOf(byte[] path) {
        return TreeOps.split(Objects.requireNonNull(path, "path")).parent.clone();
    }

    // ---- Modes

    /**
     * Sets the 12 low bits of the mode (permissions, set-user-id, set-group-id, sticky) in one
     * race-free write that never follows a final link. A symbolic link raises EOPNOTSUPP (as
     * the kernel answers): a link's own mode means nothing on Linux.
     *
     * @param path the file
     * @param mode the new bits, for example {@code 04755}; higher bits are ignored
     * @throws IOException the java.nio exception for the errno, a
     *     {@link java.nio.file.FileSystemException} with EOPNOTSUPP for a link
     */
    public static void setMode(Path path, int mode) throws IOException {
        String text = PathBytes.text(path);
        byte[] bytes = PathBytes.unlessText(text, path);
        check(PosixNative.setMode(text, bytes, mode), text, bytes);
    }

    /**
     * {@link #setMode(Path, int)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param mode the new bits
     * @throws IOException as {@link #setMode(Path, int)}
     */
    public static void setMode(byte[] path, int mode) throws IOException {
        check(PosixNative.setMode(null, PathBytes.checked(path), mode), null, path);
    }

    /**
     * Sets the nine permission bits and keeps the set-id and sticky bits (which java.nio's
     * {@code Files.setPosixFilePermissions} clears). The file is held while its mode is read
     * and written, so the bits kept are those of the file changed.
     *
     * @param path the file
     * @param permissions the permissions it is to have
     * @throws IOException as {@link #setMode(Path, int)}
     */
    public static void setPermissions(Path path, Set<PosixFilePermission> permissions)
            throws IOException {
        int bits = PosixModes.toBits(permissions);
        String text = PathBytes.text(path);
        byte[] bytes = PathBytes.unlessText(text, path);
        check(PosixNative.setPermissions(text, bytes, bits), text, bytes);
    }

    /**
     * {@link #setPermissions(Path, Set)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param permissions the permissions it is to have
     * @throws IOException as {@link #setMode(Path, int)}
     */
    public static void setPermissions(byte[] path, Set<PosixFilePermission> permissions)
            throws IOException {
        int bits = PosixModes.toBits(permissions);
        check(PosixNative.setPermissions(null, PathBytes.checked(path), bits), null, path);
    }

    // ---- Owners

    private static boolean isDecimal(String text) {
        if (text.isEmpty()) {
            return false;
        }
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    }

    /**
     * The user a name or a decimal uid names. A decimal text up to 4294967294 is the id itself,
     * never looked up; any other text is looked up in the user database.
     *
     * @param nameOrId a user name, or a uid in decimal
     * @return the user, carrying its uid
     * @throws UserPrincipalNotFoundException when the database has no such name
     */
    public static PosixUser lookupUser(String nameOrId) throws UserPrincipalNotFoundException {
        long id = PosixNative.lookUpId(Objects.requireNonNull(nameOrId, "nameOrId"), null, false);
        if (id < 0) {
            throw new UserPrincipalNotFoundException(nameOrId);
        }
        return new PosixUser((int) id, isDecimal(nameOrId) ? null : nameOrId);
    }

    /**
     * {@link #lookupUser(String)} of a name given as the bytes the user database holds, for
     * names that are not valid in the locale's charset. The user's {@code getName()} is then
     * the database's name for its uid, decoded.
     *
     * @param nameOrId a user name's bytes, or a uid in decimal digits
     * @return the user, carrying its uid
     * @throws UserPrincipalNotFoundException when the database has no such name (a name with
     *     a zero byte names none)
     */
    public static PosixUser lookupUser(byte[] nameOrId) throws UserPrincipalNotFoundException {
        return new PosixUser(idOfBytes(nameOrId, false), null);
    }

    /**
     * The group a name or a decimal gid names, read as {@link #lookupUser} reads a user.
     *
     * @param nameOrId a group name, or a gid in decimal
     * @return the group, carrying its gid
     * @throws UserPrincipalNotFoundException when the database has no such name
     */
    public static PosixGroup lookupGroup(String nameOrId) throws UserPrincipalNotFoundException {
        long id = PosixNative.lookUpId(Objects.requireNonNull(nameOrId, "nameOrId"), null, true);
        if (id < 0) {
            throw new UserPrincipalNotFoundException(nameOrId);
        }
        return new PosixGroup((int) id, isDecimal(nameOrId) ? null : nameOrId);
    }

    /**
     * {@link #lookupGroup(String)} of a name given as its bytes, as
     * {@link #lookupUser(byte[])}.
     *
     * @param nameOrId a group name's bytes, or a gid in decimal digits
     * @return the group, carrying its gid
     * @throws UserPrincipalNotFoundException when the database has no such name
     */
    public static PosixGroup lookupGroup(byte[] nameOrId) throws UserPrincipalNotFoundException {
        return new PosixGroup(idOfBytes(nameOrId, true), null);
    }

    private static int idOfBytes(byte[] nameOrId, boolean group)
            throws UserPrincipalNotFoundException {
        Objects.requireNonNull(nameOrId, "nameOrId");
        long id = -1;
        if (nameOrId.length > 0 && !PathBytes.hasZero(nameOrId)) {
            id = PosixNative.lookUpId(null, nameOrId, group);
        }
        if (id < 0) {
            throw new UserPrincipalNotFoundException(PathBytes.display(nameOrId));
        }
        return (int) id;
    }

    /** The uid of a principal: its own, or that of its name. */
    static int uidOf(UserPrincipal user) throws IOException {
        Objects.requireNonNull(user, "user");
        return user instanceof PosixUser ? ((PosixUser) user).uid() : lookupUser(user.getName()).uid();
    }

    static int gidOf(GroupPrincipal group) throws IOException {
        Objects.requireNonNull(group, "group");
        return group instanceof PosixGroup
                ? ((PosixGroup) group).gid()
                : lookupGroup(group.getName()).gid();
    }

    static void setOwnerIds(String text, byte[] bytes, int uid, int gid) throws IOException {
        check(PosixNative.setOwner(text, bytes, uid, gid), text, bytes);
    }

    private static void setOwnerIds(Path path, int uid, int gid) throws IOException {
        String text = PathBytes.text(path);
        setOwnerIds(text, PathBytes.unlessText(text, path), uid, gid);
    }

    /**
     * Gives the file (a link itself, never its target) to user, in one lchown that leaves the
     * group as it is at that moment. A principal of another kind is looked up by its name.
     *
     * @param path the file
     * @param user the new owner
     * @throws IOException the java.nio exception for the errno, or
     *     {@link UserPrincipalNotFoundException}
     */
    public static void setOwner(Path path, UserPrincipal user) throws IOException {
        setOwnerIds(path, uidOf(user), ID_UNCHANGED);
    }

    /**
     * {@link #setOwner(Path, UserPrincipal)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param user the new owner
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public static void setOwner(byte[] path, UserPrincipal user) throws IOException {
        setOwnerIds(null, PathBytes.checked(path), uidOf(user), ID_UNCHANGED);
    }

    /**
     * Gives the file to group, in one lchown that leaves the owner as it is at that moment.
     *
     * @param path the file
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public static void setGroup(Path path, GroupPrincipal group) throws IOException {
        setOwnerIds(path, ID_UNCHANGED, gidOf(group));
    }

    /**
     * {@link #setGroup(Path, GroupPrincipal)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public static void setGroup(byte[] path, GroupPrincipal group) throws IOException {
        setOwnerIds(null, PathBytes.checked(path), ID_UNCHANGED, gidOf(group));
    }

    /**
     * Changes owner and group in one lchown.
     *
     * @param path the file
     * @param user the new owner
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public static void setOwnerAndGroup(Path path, UserPrincipal user, GroupPrincipal group)
            throws IOException {
        setOwnerIds(path, uidOf(user), gidOf(group));
    }

    /**
     * {@link #setOwnerAndGroup(Path, UserPrincipal, GroupPrincipal)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param user the new owner
     * @param group the new group
     * @throws IOException as {@link #setOwner(Path, UserPrincipal)}
     */
    public static void setOwnerAndGroup(byte[] path, UserPrincipal user, GroupPrincipal group)
            throws IOException {
        setOwnerIds(null, PathBytes.checked(path), uidOf(user), gidOf(group));
    }

    // ---- Symbolic links

    private static byte[] readLink(String text, byte[] bytes) throws IOException {
        int[] errno = new int[1];
        byte[] target = PosixNative.readLink(text, bytes, errno);
        if (target == null) {
            throw PosixErrors.linkException(errno[0], file(text, bytes));
        }
        return target;
    }

    /**
     * The target of a symbolic link, as a path of the default file system made from the bytes
     * stored, which java.nio resolves to what the link names (repeated slashes count as one,
     * a final slash is dropped, as for any {@code Path}; {@link #readSymbolicLinkBytes} gives
     * the bytes as they are).
     *
     * @param link the link
     * @return its target, as stored (relative targets stay relative)
     * @throws IOException {@link java.nio.file.NotLinkException} when link is no link, else the
     *     java.nio exception for the errno
     */
    public static Path readSymbolicLink(Path link) throws IOException {
        return PathBytes.toPath(readSymbolicLinkBytes(link));
    }

    /**
     * The stored bytes of a link's target.
     *
     * @param link the link
     * @return a new array of the target's bytes
     * @throws IOException as {@link #readSymbolicLink(Path)}
     */
    public static byte[] readSymbolicLinkBytes(Path link) throws IOException {
        String text = PathBytes.text(link);
        return readLink(text, PathBytes.unlessText(text, link));
    }

    /**
     * The stored bytes of the target of a link given as bytes.
     *
     * @param link the link's path bytes
     * @return a new array of the target's bytes
     * @throws IOException as {@link #readSymbolicLink(Path)}
     */
    public static byte[] readSymbolicLink(byte[] link) throws IOException {
        return readLink(null, PathBytes.checked(link));
    }

    /**
     * Creates link as a symbolic link to target (its bytes stored as they are, relative or
     * not).
     *
     * @param link the name of the new link
     * @param target what it is to name
     * @throws IOException {@link java.nio.file.FileAlreadyExistsException} when link's name
     *     exists (whatever it is), else the java.nio exception for the errno
     * @throws java.nio.file.ProviderMismatchException when either is a path of another
     *     provider
     */
    public static void createSymbolicLink(Path link, Path target) throws IOException {
        byte[] from = PathBytes.of(link);
        byte[] to = PathBytes.exact(Objects.requireNonNull(target, "target"));
        int errno = PosixNative.createLink(null, from, null, to);
        if (errno != 0) {
            throw PosixErrors.exception(errno, link.toString(), target.toString());
        }
    }

    /**
     * {@link #createSymbolicLink(Path, Path)} with both given as bytes.
     *
     * @param link the new link's path bytes
     * @param target the target's bytes, stored as they are
     * @throws IOException as {@link #createSymbolicLink(Path, Path)}
     */
    public static void createSymbolicLink(byte[] link, byte[] target) throws IOException {
        int errno = PosixNative.createLink(null, PathBytes.checked(link), null,
                PathBytes.checked(target));
        if (errno != 0) {
            throw PosixErrors.exception(errno, PathBytes.display(link), PathBytes.display(target));
        }
    }

    /**
     * Removes a file, a link (itself, never what it names) or an empty directory: unlinkat,
     * or for a directory unlinkat(AT_REMOVEDIR), relative to the directory that holds it.
     *
     * @param path the entry to remove
     * @throws IOException {@link java.nio.file.NoSuchFileException} when nothing is there,
     *     {@link java.nio.file.DirectoryNotEmptyException} for a directory with entries, else
     *     the java.nio exception for the errno
     */
    public static void delete(Path path) throws IOException {
        TreeOps.delete(PathBytes.of(path), PathBytes.shown(path));
    }

    /**
     * {@link #delete(Path)} with the path given as bytes.
     *
     * @param path the entry's path bytes
     * @throws IOException as {@link #delete(Path)}
     */
    public static void delete(byte[] path) throws IOException {
        TreeOps.delete(PathBytes.checked(path), PathBytes.display(path));
    }

    // ---- File systems

    /**
     * Every entry of the kernel's mount table for this process ({@code /proc/self/mountinfo},
     * or {@code /proc/self/mounts} by getmntent where that cannot be opened), in its order,
     * read whole and parsed in one pass.
     *
     * @return an unmodifiable list of the entries
     * @throws IOException the java.nio exception for the errno when the table cannot be read
     */
    public static List<MountEntry> mounts() throws IOException {
        int[] errno = new int[2];
        byte[] table = PosixNative.mountTable(errno);
        if (table == null) {
            throw PosixErrors.exception(errno[0], "/proc/self/mounts", null);
        }
        return MountEntry.parse(table, errno[1] == 1);
    }

    private static FileSpace space(String text, byte[] bytes) throws IOException {
        long[] sizes = new long[5];
        check(PosixNative.space(text, bytes, sizes), text, bytes);
        return new FileSpace(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4]);
    }

    /**
     * The size and free space of the file system that holds path (statfs, following links:
     * the file system asked about is that of the file the path names).
     *
     * @param path a file on the file system
     * @return its total, free and available bytes
     * @throws IOException the java.nio exception for the errno
     */
    public static FileSpace space(Path path) throws IOException {
        String text = PathBytes.text(path);
        return space(text, PathBytes.unlessText(text, path));
    }

    /**
     * {@link #space(Path)} of a path given as bytes.
     *
     * @param path a file's path bytes
     * @return its file system's total, free and available bytes
     * @throws IOException the java.nio exception for the errno
     */
    public static FileSpace space(byte[] path) throws IOException {
        return space(null, PathBytes.checked(path));
    }

    // ---- The java.nio view

    /**
     * java.nio's attribute view of a file, backed by these methods: it never follows a final
     * link, its {@code setPermissions} keeps the set-id and sticky bits, and every write is
     * the race-free one of this class.
     *
     * @param path the file
     * @return a view of it
     */
    public static PosixFileAttributeView view(Path path) {
        String text = PathBytes.text(path);
        return new PosixView(text, PathBytes.unlessText(text, path));
    }

    /**
     * {@link #view(Path)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @return a view of it
     */
    public static PosixFileAttributeView view(byte[] path) {
        return new PosixView(null, PathBytes.checked(path).clone());
    }

    static void setTimes(String text, byte[] bytes, long[] times) throws IOException {
        check(PosixNative.setTimes(text, bytes, times), text, bytes);
    }

    // ---- Listings, walks and roots

    /**
     * The entries of a directory ("." and ".." left out), each with its facts, read in
     * batches (one call to the library each): the directory is opened (a final symbolic link is not followed:
     * it fails with ELOOP or ENOTDIR), its entries read, and each one's status read with
     * {@code fstatat} relative to it, never following a link. An entry removed between the
     * listing and its status read is left out. The entries' operations fail: the directory
     * is closed when this returns.
     *
     * @param dir the directory
     * @return its entries, in the order the directory gives them
     * @throws IOException when it cannot be opened or read, or an entry's status not read
     */
    public static List<PosixEntry> list(Path dir) throws IOException {
        return TreeWalk.list(null, PathBytes.of(dir), 0, dir);
    }

    /**
     * {@link #list(Path)} of a directory given as bytes; each entry's
     * {@link PosixEntry#pathBytes()} is those bytes, a slash and its name.
     *
     * @param dir the directory's path bytes
     * @return its entries, in the order the directory gives them
     * @throws IOException as {@link #list(Path)}
     */
    public static List<PosixEntry> list(byte[] dir) throws IOException {
        return TreeWalk.list(null, PathBytes.checked(dir).clone(), 0, null);
    }

    /**
     * The entries of a directory as a stream, read in batches as it is iterated, as
     * java.nio's {@link java.nio.file.Files#newDirectoryStream(Path)} gives them (one iterator;
     * {@link java.nio.file.DirectoryIteratorException} for a failure while iterating; after
     * {@link DirectoryStream#close()} the iterator gives no more entries). The directory is
     * opened as for {@link #list(Path)}; each batch is one or a few {@code getdents64} reads
     * and each entry's status read with {@code fstatat} relative to the directory's
     * descriptor, never following a link. An entry removed between its batch's listing and
     * its status read is left out. So a directory of any size takes the memory of one batch
     * (a few hundred entries) at a time. The entries' operations work while the stream is
     * open, then throw {@link java.nio.file.ClosedDirectoryStreamException}.
     *
     * @param dir the directory
     * @return its entries, in the order the directory gives them
     * @throws IOException when it cannot be opened
     */
    public static DirectoryStream<PosixEntry> newDirectoryStream(Path dir) throws IOException {
        return PosixDirectoryStream.open(null, PathBytes.of(dir), 0, dir, null);
    }

    /**
     * {@link #newDirectoryStream(Path)}, giving only the entries filter accepts; an
     * IOException of the filter reaches the iterator as a
     * {@link java.nio.file.DirectoryIteratorException}.
     *
     * @param dir the directory
     * @param filter the entries to give
     * @return its entries that the filter accepts
     * @throws IOException as {@link #newDirectoryStream(Path)}
     */
    public static DirectoryStream<PosixEntry> newDirectoryStream(Path dir,
            DirectoryStream.Filter<? super PosixEntry> filter) throws IOException {
        return PosixDirectoryStream.open(null, PathBytes.of(dir),
                0, dir, Objects.requireNonNull(filter, "filter"));
    }

    /**
     * {@link #newDirectoryStream(Path)} of a directory given as bytes; each entry's
     * {@link PosixEntry#pathBytes()} is those bytes, a slash and its name.
     *
     * @param dir the directory's path bytes
     * @return its entries
     * @throws IOException as {@link #newDirectoryStream(Path)}
     */
    public static DirectoryStream<PosixEntry> newDirectoryStream(byte[] dir) throws IOException {
        return PosixDirectoryStream.open(null, PathBytes.checked(dir).clone(), 0, null, null);
    }

    /**
     * {@link #newDirectoryStream(byte[])}, giving only the entries filter accepts.
     *
     * @param dir the directory's path bytes
     * @param filter the entries to give
     * @return its entries that the filter accepts
     * @throws IOException as {@link #newDirectoryStream(Path)}
     */
    public static DirectoryStream<PosixEntry> newDirectoryStream(byte[] dir,
            DirectoryStream.Filter<? super PosixEntry> filter) throws IOException {
        return PosixDirectoryStream.open(null, PathBytes.checked(dir).clone(), 0, null,
                Objects.requireNonNull(filter, "filter"));
    }

    /**
     * Walks the tree at start, as {@link PosixWalker} describes: one call to the library for
     * each batch of a directory (a few hundred entries or more) reads its entries and their
     * facts into arrays the walk reuses, so a directory of any size walks in little memory;
     * each directory is opened by its name relative to its parent's descriptor with
     * {@code O_NOFOLLOW}, so that below start
     * no symbolic link is ever followed and no path is resolved from the root again. A
     * directory swapped for a link (or for another directory) during the walk is reported to
     * {@link PosixWalker#failed}, not entered. The path to start is resolved as any other; a
     * start that is itself a link is visited as one and not entered. A tree of any depth is
     * walked with the thread's stack as it is and at most 32 descriptors of its directories
     * held (see {@link PosixWalker}).
     *
     * @param start where to start
     * @param walker what is done with each entry
     * @throws IOException when start cannot be reached, or as the walker ends the walk
     */
    public static void walk(Path start, PosixWalker walker) throws IOException {
        walk(start, Integer.MAX_VALUE, walker);
    }

    /**
     * As {@link #walk(Path, PosixWalker)}, no deeper than maxDepth below start.
     *
     * @param start where to start
     * @param maxDepth 0 visits start alone
     * @param walker what is done with each entry
     * @throws IOException as {@link #walk(Path, PosixWalker)}
     */
    public static void walk(Path start, int maxDepth, PosixWalker walker) throws IOException {
        TreeWalk.walk(null, PathBytes.of(start), PosixTreeNative.OPEN_FOLLOW, start, maxDepth,
                walker);
    }

    /**
     * Walks the tree at start as {@link #walk(Path, PosixWalker)} does, making change to
     * every entry on the way: the changes of a directory's entries in one call to the
     * library, each by its name relative to the directory's descriptor, never through a
     * symbolic link. The walker hears of each change as {@link PosixChangeWalker} describes.
     *
     * @param start where to start
     * @param change what to change
     * @param walker what is told of each entry
     * @throws IOException when start cannot be reached, or as the walker ends the walk
     */
    public static void walk(Path start, PosixChange change, PosixChangeWalker walker)
            throws IOException {
        TreeWalk.walk(null, PathBytes.of(start), PosixTreeNative.OPEN_FOLLOW, start, change,
                walker);
    }

    /**
     * As {@link #walk(Path, PosixChange, PosixChangeWalker)}, from a start given as bytes, which
     * go to the kernel as they are (the entries' paths as {@link #walk(byte[], PosixWalker)}
     * gives them).
     *
     * @param start where to start, as path bytes
     * @param change what to change
     * @param walker what is told of each entry
     * @throws IOException as {@link #walk(Path, PosixChange, PosixChangeWalker)}
     */
    public static void walk(byte[] start, PosixChange change, PosixChangeWalker walker)
            throws IOException {
        TreeWalk.walk(null, PathBytes.checked(start).clone(), PosixTreeNative.OPEN_FOLLOW,
                null, change, walker);
    }

    /**
     * {@link #walk(Path, PosixWalker)} from a start given as bytes, which go to the kernel as
     * they are. Each entry's {@link PosixEntry#pathBytes()} is start's bytes with the names
     * below it, each after one slash ({@code d/} and {@code f} give {@code d/f},
     * {@code d//} gives {@code d//f}).
     *
     * @param start where to start, as path bytes
     * @param walker what is done with each entry
     * @throws IOException as {@link #walk(Path, PosixWalker)}
     */
    public static void walk(byte[] start, PosixWalker walker) throws IOException {
        walk(start, Integer.MAX_VALUE, walker);
    }

    /**
     * As {@link #walk(byte[], PosixWalker)}, no deeper than maxDepth below start.
     *
     * @param start where to start, as path bytes
     * @param maxDepth 0 visits start alone
     * @param walker what is done with each entry
     * @throws IOException as {@link #walk(Path, PosixWalker)}
     */
    public static void walk(byte[] start, int maxDepth, PosixWalker walker) throws IOException {
        TreeWalk.walk(null, PathBytes.checked(start).clone(), PosixTreeNative.OPEN_FOLLOW, null,
                maxDepth, walker);
    }

    /**
     * Opens a {@link PosixRoot} on a directory: operations on paths relative to it that never
     * reach outside it, following no symbolic link ({@link PosixRoot.Links#NEVER}). The path
     * to dir is resolved as any other, but a final symbolic link is refused (ELOOP or
     * ENOTDIR).
     *
     * @param dir the directory
     * @return the root, to be closed
     * @throws IOException when dir cannot be opened as a directory
     */
    public static PosixRoot openRoot(Path dir) throws IOException {
        return PosixRoot.open(dir, PosixRoot.Links.NEVER);
    }

    /**
     * As {@link #openRoot(Path)}, the root's symbolic links treated as links says:
     * {@link PosixRoot.Links#INSIDE} follows those that stay beneath the root, as Go's
     * {@code os.Root} does.
     *
     * @param dir the directory
     * @param links how the root treats symbolic links
     * @return the root, to be closed
     * @throws IOException when dir cannot be opened as a directory
     */
    public static PosixRoot openRoot(Path dir, PosixRoot.Links links) throws IOException {
        return PosixRoot.open(dir, links);
    }

    /**
     * {@link #openRoot(Path)} of a directory given as bytes.
     *
     * @param dir the directory's path bytes
     * @return the root, to be closed
     * @throws IOException as {@link #openRoot(Path)}
     */
    public static PosixRoot openRoot(byte[] dir) throws IOException {
        return PosixRoot.open(PathBytes.checked(dir).clone(), PosixRoot.Links.NEVER);
    }

    /**
     * {@link #openRoot(Path, PosixRoot.Links)} of a directory given as bytes.
     *
     * @param dir the directory's path bytes
     * @param links how the root treats symbolic links
     * @return the root, to be closed
     * @throws IOException as {@link #openRoot(Path)}
     */
    public static PosixRoot openRoot(byte[] dir, PosixRoot.Links links) throws IOException {
        return PosixRoot.open(PathBytes.checked(dir).clone(), links);
    }

    // ---- Permission facts beside the mode: ACLs, extended attributes, capabilities, flags

    private static PosixMeta meta(Path path) {
        return new PosixMeta(PathBytes.of(path), PathBytes.text(path));
    }

    /**
     * The access ACL of a file, from its {@code system.posix_acl_access} attribute; a file
     * without extended entries gives the three entries of its mode.
     *
     * @param path the file (a final link is not followed)
     * @return its ACL
     * @throws IOException the java.nio exception for the errno of the call
     */
    public static PosixAcl acl(Path path) throws IOException {
        return meta(path).acl();
    }

    /**
     * The default ACL of a directory, empty when it has none.
     *
     * @param path the directory
     * @return its default ACL
     * @throws IOException the java.nio exception for the errno of the call
     */
    public static PosixAcl defaultAcl(Path path) throws IOException {
        return meta(path).defaultAcl();
    }

    /**
     * Sets the access ACL, which sets the mode's permission bits too (the kernel's rule: the
     * group bits become the mask). An ACL with named entries and no mask gets the mask setfacl
     * computes ({@link PosixAcl#withMask()}); a mask given is kept.
     *
     * @param path the file
     * @param acl the ACL, with entries for the owner, the group and others
     * @throws IOException EINVAL's exception naming what the ACL lacks, else the java.nio
     *     exception for the errno (EOPNOTSUPP where the file system keeps no ACLs)
     */
    public static void setAcl(Path path, PosixAcl acl) throws IOException {
        meta(path).setAcl(maskedIfNeeded(acl));
    }

    /**
     * Sets the default ACL of a directory, which its new entries inherit; an empty ACL removes
     * it. The mask as {@link #setAcl}.
     *
     * @param path the directory
     * @param acl the default ACL
     * @throws IOException as {@link #setAcl}
     */
    public static void setDefaultAcl(Path path, PosixAcl acl) throws IOException {
        meta(path).setDefaultAcl(maskedIfNeeded(acl));
    }

    /**
     * Removes the default ACL of a directory; one without it is left as it is.
     *
     * @param path the directory
     * @throws IOException the java.nio exception for the errno of the call
     */
    public static void removeDefaultAcl(Path path) throws IOException {
        meta(path).removeIfPresent(PosixMeta.DEFAULT_ACL);
    }

    static PosixAcl maskedIfNeeded(PosixAcl acl) {
        return acl.entry(PosixAcl.Tag.MASK, -1) != null ? acl : acl.withMask();
    }

    /**
     * The names of a file's extended attributes, of every namespace the caller may see
     * ({@code user.}, {@code trusted.} for root, {@code security.}, {@code system.}), as
     * {@code llistxattr} gives them: a link's own.
     *
     * @param path the file
     * @return the names, in the file system's order
     * @throws IOException the java.nio exception for the errno of the call
     */
    public static List<String> xattrNames(Path path) throws IOException {
        return meta(path).names();
    }

    /**
     * The value of an extended attribute ({@code lgetxattr}).
     *
     * @param path the file
     * @param name the attribute's full name, {@code user.comment}
     * @return its value
     * @throws IOException ENODATA's exception when there is none, else the java.nio exception
     *     for the errno, naming the attribute
     */
    public static byte[] getXattr(Path path, String name) throws IOException {
        return meta(path).value(name);
    }

    /**
     * Sets an extended attribute, making it if needed ({@code lsetxattr}).
     *
     * @param path the file
     * @param name the attribute's full name
     * @param value its value
     * @throws IOException the java.nio exception for the errno, naming the attribute
     */
    public static void setXattr(Path path, String name, byte[] value) throws IOException {
        meta(path).set(name, value);
    }

    /**
     * Removes an extended attribute ({@code lremovexattr}).
     *
     * @param path the file
     * @param name the attribute's full name
     * @throws IOException ENODATA's exception when there is none, else as {@link #setXattr}
     */
    public static void removeXattr(Path path, String name) throws IOException {
        meta(path).remove(name);
    }

    /**
     * The capabilities a program file grants ({@code security.capability}), empty when none.
     *
     * @param path the file
     * @return its capabilities
     * @throws IOException the java.nio exception for the errno of the call
     */
    public static FileCapabilities capabilities(Path path) throws IOException {
        return meta(path).capabilities();
    }

    /**
     * Sets the capabilities of a program file (empty ones remove them), as version 2 of the
     * attribute, or version 3 with the root id of a user namespace. The effective set must be
     * empty or the union of the other two.
     *
     * @param path the file
     * @param caps the capabilities
     * @throws IOException EINVAL's exception naming what a file cannot hold, else the java.nio
     *     exception for the errno (EPERM without CAP_SETFCAP)
     */
    public static void setCapabilities(Path path, FileCapabilities caps) throws IOException {
        meta(path).setCapabilities(caps);
    }

    /**
     * The inode flags of a regular file or directory ({@code FS_IOC_GETFLAGS}, on a descriptor
     * opened without following a link).
     *
     * @param path the file
     * @return its flags
     * @throws IOException EOPNOTSUPP's exception for a symbolic link, a device, a FIFO or a
     *     socket (never opened), else the java.nio exception for the errno
     */
    public static Set<InodeFlag> inodeFlags(Path path) throws IOException {
        return meta(path).inodeFlags();
    }

    /**
     * Sets the inode flags lsattr shows to exactly flags ({@code FS_IOC_SETFLAGS}), keeping
     * the kernel's other bits.
     *
     * @param path the file
     * @param flags the flags it is to have
     * @throws IOException the exception for the errno, naming the flags that were to change
     *     (EOPNOTSUPP for a flag the file system does not keep), as {@link #inodeFlags}
     */
    public static void setInodeFlags(Path path, Set<InodeFlag> flags) throws IOException {
        meta(path).setInodeFlags(flags);
    }

    /**
     * Copies every permission fact of from to to: the mode with its set-id bits, owner and
     * group, access and modification times to the nanosecond, the access and default ACLs,
     * every extended attribute the caller may read and write, the capabilities and the inode
     * flags, in the order that keeps each (ownership before the set-id bits and capabilities,
     * the immutable flag last). A link's own facts are copied, never its target's.
     *
     * @param from the file whose facts are copied
     * @param to the file that gets them
     * @return what could not be copied, one exception each, naming to and the fact; empty
     *     when all was
     * @throws IOException when from's status cannot be read
     */
    public static List<IOException> copyMetadata(Path from, Path to) throws IOException {
        return MetadataCopy.copy(PathBytes.of(from), PathBytes.text(from), PathBytes.of(to),
                PathBytes.text(to));
    }

    // ---- The same, of paths given as bytes

    private static PosixMeta meta(byte[] path) {
        byte[] checked = PathBytes.checked(path).clone();
        return new PosixMeta(checked, PathBytes.display(checked));
    }

    /**
     * {@link #acl(Path)} of a path given as bytes.
     *
     * @param path the file's path bytes (a final link is not followed)
     * @return its ACL
     * @throws IOException as {@link #acl(Path)}
     */
    public static PosixAcl acl(byte[] path) throws IOException {
        return meta(path).acl();
    }

    /**
     * {@link #defaultAcl(Path)} of a path given as bytes.
     *
     * @param path the directory's path bytes
     * @return its default ACL
     * @throws IOException as {@link #defaultAcl(Path)}
     */
    public static PosixAcl defaultAcl(byte[] path) throws IOException {
        return meta(path).defaultAcl();
    }

    /**
     * {@link #setAcl(Path, PosixAcl)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param acl the ACL
     * @throws IOException as {@link #setAcl(Path, PosixAcl)}
     */
    public static void setAcl(byte[] path, PosixAcl acl) throws IOException {
        meta(path).setAcl(maskedIfNeeded(acl));
    }

    /**
     * {@link #setDefaultAcl(Path, PosixAcl)} of a path given as bytes.
     *
     * @param path the directory's path bytes
     * @param acl the default ACL; empty removes it
     * @throws IOException as {@link #setAcl(Path, PosixAcl)}
     */
    public static void setDefaultAcl(byte[] path, PosixAcl acl) throws IOException {
        meta(path).setDefaultAcl(maskedIfNeeded(acl));
    }

    /**
     * {@link #removeDefaultAcl(Path)} of a path given as bytes.
     *
     * @param path the directory's path bytes
     * @throws IOException as {@link #removeDefaultAcl(Path)}
     */
    public static void removeDefaultAcl(byte[] path) throws IOException {
        meta(path).removeIfPresent(PosixMeta.DEFAULT_ACL);
    }

    /**
     * {@link #xattrNames(Path)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @return the names
     * @throws IOException as {@link #xattrNames(Path)}
     */
    public static List<String> xattrNames(byte[] path) throws IOException {
        return meta(path).names();
    }

    /**
     * {@link #getXattr(Path, String)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param name the attribute's full name
     * @return its value
     * @throws IOException as {@link #getXattr(Path, String)}
     */
    public static byte[] getXattr(byte[] path, String name) throws IOException {
        return meta(path).value(name);
    }

    /**
     * {@link #setXattr(Path, String, byte[])} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param name the attribute's full name
     * @param value its value
     * @throws IOException as {@link #setXattr(Path, String, byte[])}
     */
    public static void setXattr(byte[] path, String name, byte[] value) throws IOException {
        meta(path).set(name, value);
    }

    /**
     * {@link #removeXattr(Path, String)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param name the attribute's full name
     * @throws IOException as {@link #removeXattr(Path, String)}
     */
    public static void removeXattr(byte[] path, String name) throws IOException {
        meta(path).remove(name);
    }

    /**
     * {@link #capabilities(Path)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @return its capabilities
     * @throws IOException as {@link #capabilities(Path)}
     */
    public static FileCapabilities capabilities(byte[] path) throws IOException {
        return meta(path).capabilities();
    }

    /**
     * {@link #setCapabilities(Path, FileCapabilities)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param caps the capabilities
     * @throws IOException as {@link #setCapabilities(Path, FileCapabilities)}
     */
    public static void setCapabilities(byte[] path, FileCapabilities caps) throws IOException {
        meta(path).setCapabilities(caps);
    }

    /**
     * {@link #inodeFlags(Path)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @return its flags
     * @throws IOException as {@link #inodeFlags(Path)}
     */
    public static Set<InodeFlag> inodeFlags(byte[] path) throws IOException {
        return meta(path).inodeFlags();
    }

    /**
     * {@link #setInodeFlags(Path, Set)} of a path given as bytes.
     *
     * @param path the file's path bytes
     * @param flags the flags it is to have
     * @throws IOException as {@link #setInodeFlags(Path, Set)}
     */
    public static void setInodeFlags(byte[] path, Set<InodeFlag> flags) throws IOException {
        meta(path).setInodeFlags(flags);
    }

    /**
     * {@link #copyMetadata(Path, Path)} of paths given as bytes.
     *
     * @param from the path bytes of the file whose facts are copied
     * @param to the path bytes of the file that gets them
     * @return what could not be copied, one exception each; empty when all was
     * @throws IOException as {@link #copyMetadata(Path, Path)}
     */
    public static List<IOException> copyMetadata(byte[] from, byte[] to) throws IOException {
        byte[] source = PathBytes.checked(from).clone();
        byte[] target = PathBytes.checked(to).clone();
        return MetadataCopy.copy(source, PathBytes.display(source), target,
                PathBytes.display(target));
    }

    // ---- Held: one resolution, then the act on its descriptor

    /**
     * Makes link a new name (a hard link) of the file existing reaches: the file itself, or
     * with followLinks what a final symbolic link of existing leads to. The name is resolved
     * once, the file held, and the link made from that descriptor: a link swapped in after the
     * resolution never changes which file gets the new name.
     *
     * @param link the new name's path bytes
     * @param existing the path bytes of the file to link
     * @param followLinks whether a final symbolic link of existing is followed
     * @return the facts of the file linked, as held
     * @throws IOException the java.nio exception for the errno (EPERM for a directory)
     */
    public static PosixFacts createHardLink(byte[] link, byte[] existing, boolean followLinks)
            throws IOException {
        long[] record = new long[PosixFacts.RECORD_LONGS];
        int errno = PosixHeldNative.hardLink(PathBytes.checked(existing),
                PathBytes.checked(link), followLinks, record);
        if (errno != 0) {
            throw PosixErrors.exception(errno, PathBytes.display(link),
                    PathBytes.display(existing));
        }
        return PosixFacts.fromRecord(record, 0, null);
    }

    /**
     * The facts of what a path reaches with a final symbolic link followed: one resolution,
     * the file held, its status read through the descriptor.
     *
     * @param path the path's bytes
     * @return the facts (never those of a link)
     * @throws IOException the java.nio exception for the errno (a dangling link: ENOENT)
     */
    public static PosixFacts factsFollowingLinks(byte[] path) throws IOException {
        return status(path, true).facts();
    }

    /**
     * The status of a file from one resolution of its name: the file held (the link itself,
     * or with followLinks what a final link leads to), and its facts, birth time and I/O size
     * all read through that descriptor, so a link or directory swapped meanwhile never mixes
     * two files' facts.
     *
     * @param path the path's bytes
     * @param followLinks whether a final symbolic link is followed
     * @return the status
     * @throws IOException the java.nio exception for the errno
     */
    public static PosixStatus status(byte[] path, boolean followLinks) throws IOException {
        long[] record = new long[PosixHeldNative.STATUS_LONGS];
        check(PosixHeldNative.status(PathBytes.checked(path), -1, followLinks, record), null,
                path);
        return new PosixStatus(record);
    }

    /**
     * {@link #status(byte[], boolean)} of a descriptor the process has open (0: standard
     * input).
     *
     * @param fd the descriptor
     * @return its status
     * @throws IOException the java.nio exception for the errno (EBADF for one not open)
     */
    public static PosixStatus status(int fd) throws IOException {
        long[] record = new long[PosixHeldNative.STATUS_LONGS];
        int errno = PosixHeldNative.status(null, fd, false, record);
        if (errno != 0) {
            throw PosixErrors.exception(errno, "fd " + fd, null);
        }
        return new PosixStatus(record);
    }

    /**
     * The facts of the file system that holds what a path reaches (a final link followed,
     * as statfs follows it), read from one descriptor of the path.
     *
     * @param path the path's bytes
     * @return the file system's facts
     * @throws IOException the java.nio exception for the errno
     */
    public static FileSystemFacts fileSystem(byte[] path) throws IOException {
        long[] record = new long[PosixHeldNative.FILE_SYSTEM_LONGS];
        check(PosixHeldNative.fileSystem(PathBytes.checked(path), record), null, path);
        return new FileSystemFacts(record);
    }

    /**
     * Removes an entry that is no directory in one unlink(2): a link itself, never what it
     * names; a directory is refused by the kernel (EISDIR), even an empty one.
     *
     * @param path the entry's path bytes
     * @throws IOException the java.nio exception for the errno
     */
    public static void unlink(byte[] path) throws IOException {
        check(PosixHeldNative.unlink(PathBytes.checked(path)), null, path);
    }

    /**
     * Renames from to to in one rename(2), replacing what stands at to as rename replaces it.
     *
     * @param from the path bytes of the entry to rename
     * @param to its new path bytes
     * @throws IOException the java.nio exception for the errno
     */
    public static void rename(byte[] from, byte[] to) throws IOException {
        int errno = PosixHeldNative.rename(PathBytes.checked(from), PathBytes.checked(to));
        if (errno != 0) {
            throw PosixErrors.exception(errno, PathBytes.display(from), PathBytes.display(to));
        }
    }
}
