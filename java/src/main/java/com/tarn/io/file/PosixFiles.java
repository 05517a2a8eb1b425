package com.tarn.io.file;

import java.io.IOException;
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
     * Every entry of the kernel's mount table for this process ({@code /proc/self/mounts}), in
     * its order, read in one system call sequence and parsed in one pass.
     *
     * @return an unmodifiable list of the entries
     * @throws IOException the java.nio exception for the errno when the table cannot be read
     */
    public static List<MountEntry> mounts() throws IOException {
        int[] errno = new int[1];
        byte[] table = PosixNative.mountTable(errno);
        if (table == null) {
            throw PosixErrors.exception(errno[0], "/proc/self/mounts", null);
        }
        return MountEntry.parse(table);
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
     * The entries of a directory ("." and ".." left out), each with its facts, read in one
     * call to the library: the directory is opened (a final symbolic link is not followed:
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
        return TreeOps.list(null, PathBytes.of(dir), 0, dir);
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
        return TreeOps.list(null, PathBytes.checked(dir).clone(), 0, null);
    }

    /**
     * Walks the tree at start, as {@link PosixWalker} describes: one call to the library for
     * each directory reads all its entries and their facts; each directory is opened by its
     * name relative to its parent's descriptor with {@code O_NOFOLLOW}, so that below start
     * no symbolic link is ever followed and no path is resolved from the root again. A
     * directory swapped for a link (or for another directory) during the walk is reported to
     * {@link PosixWalker#failed}, not entered. The path to start is resolved as any other; a
     * start that is itself a link is visited as one and not entered.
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
        TreeOps.walk(null, PathBytes.of(start), PosixTreeNative.OPEN_FOLLOW, start, maxDepth,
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
        TreeChange.walk(null, PathBytes.of(start), PosixTreeNative.OPEN_FOLLOW, start, change,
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
        TreeChange.walk(null, PathBytes.checked(start).clone(), PosixTreeNative.OPEN_FOLLOW,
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
        TreeOps.walk(null, PathBytes.checked(start).clone(), PosixTreeNative.OPEN_FOLLOW, null,
                maxDepth, walker);
    }

    /**
     * Opens a {@link PosixRoot} on a directory: operations on paths relative to it that never
     * reach outside it. The path to dir is resolved as any other, but a final symbolic link is
     * refused (ELOOP or ENOTDIR).
     *
     * @param dir the directory
     * @return the root, to be closed
     * @throws IOException when dir cannot be opened as a directory
     */
    public static PosixRoot openRoot(Path dir) throws IOException {
        return PosixRoot.open(dir);
    }

    /**
     * {@link #openRoot(Path)} of a directory given as bytes.
     *
     * @param dir the directory's path bytes
     * @return the root, to be closed
     * @throws IOException as {@link #openRoot(Path)}
     */
    public static PosixRoot openRoot(byte[] dir) throws IOException {
        return PosixRoot.open(PathBytes.checked(dir).clone());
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
