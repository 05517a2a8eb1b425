package com.tarn.io.file;

import com.tarn.io.file.exception.OrvaneIOException;

/**
 * Unix file facts straight from the kernel: permission triplets, set-id and sticky bits,
 * ownership, symbolic links, the mount list and file-system space.
 *
 * <p>Every method asks the operating system at the moment of the call and keeps nothing. A final
 * symbolic link is never followed: reads describe the link itself, ownership changes change the
 * link, and permission or special-bit updates of a link change nothing. Every failure is raised
 * as an {@link OrvaneIOException} (or a subclass) whose {@link OrvaneIOException#errno()} is the
 * {@code errno} of the failed call, or 0 where no system call failed. A path of 4096 bytes or
 * more in the locale's code set is refused with
 * {@link com.tarn.io.file.exception.FileNotFoundException} and errno 36 (ENAMETOOLONG) before
 * any system call.
 *
 * <p>Most methods first read the file's status as {@code lstat} does (the updates from the file
 * they have opened without following a final link); its failures map the same way everywhere,
 * and the methods below say "raises as the status read" for it:
 * <ul>
 *   <li>{@link com.tarn.io.file.exception.FileNotFoundException}: ENOENT (2), ENOTDIR (20) when
 *       a part of the path is no directory, ENAMETOOLONG (36);</li>
 *   <li>{@link com.tarn.io.file.exception.AccessDeniedException}: EACCES (13), a directory of
 *       the path may not be searched;</li>
 *   <li>{@link OrvaneIOException}: a null path (errno 0), and any other errno, for example ELOOP
 *       (40) for a loop of symbolic links, EIO (5) or EOVERFLOW (75).</li>
 * </ul>
 *
 * <p>A permission triplet is an int of 4 (read), 2 (write) and 1 (execute). The methods may be
 * called from any thread, several at once. Loading the class loads the native library through
 * {@link NativeLoader}.
 */
public final class UnixOrvane {
    static {
        NativeLoader.load();
    }

    private UnixOrvane() {}

    // ---- Permission reads --------------------------------------------------------------------

    /**
     * The permission triplet (0 to 7) of the file's owner.
     *
     * @param path the file; a symbolic link is read itself
     * @return the owner's triplet
     * @throws com.tarn.io.file.exception.FileNotFoundException when the path names nothing
     *     (errno 2, or 20 when a part of it is no directory, or 36 when it is too long)
     * @throws com.tarn.io.file.exception.AccessDeniedException when a directory of the path may
     *     not be searched (errno 13)
     * @throws OrvaneIOException for a null path (errno 0) and any other failure of the status
     *     read, with its errno
     */
    public static native int getUserPermissions(String path) throws OrvaneIOException;

    /**
     * The permission triplet (0 to 7) of the file's group.
     *
     * @param path the file; a symbolic link is read itself
     * @return the group's triplet
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native int getGroupPermissions(String path) throws OrvaneIOException;

    /**
     * The permission triplet (0 to 7) of everybody else.
     *
     * @param path the file; a symbolic link is read itself
     * @return the others' triplet
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native int getWorldPermissions(String path) throws OrvaneIOException;

    // ---- Permission updates ------------------------------------------------------------------

    /**
     * Sets the owner's triplet, keeping every other mode bit: the file is opened without
     * following a final symbolic link, its mode is read from the open file and written back to
     * that same file, so an entry swapped in at the path meanwhile is not changed. A symbolic
     * link is left alone without an exception.
     *
     * @param path the file
     * @param triplet the new triplet; only its three lowest bits count (8 acts as 0, -1 as 7)
     * @throws com.tarn.io.file.exception.FileNotFoundException when the path names nothing
     *     (errno 2, 20 or 36)
     * @throws com.tarn.io.file.exception.AccessDeniedException when a directory of the path may
     *     not be searched, or the mode write is denied (errno 13)
     * @throws OrvaneIOException for a null path (errno 0), the other failures of the status
     *     read, and the other failures of the mode write: EPERM (1) when the caller neither owns
     *     the file nor is the superuser, EROFS (30) on a read-only file system
     */
    public static native void setUserPermissions(String path, int triplet)
            throws OrvaneIOException;

    /**
     * Sets the group's triplet, keeping every other mode bit.
     *
     * @param path the file
     * @param triplet the new triplet; only its three lowest bits count
     * @throws OrvaneIOException as {@link #setUserPermissions(String, int)}
     */
    public static native void setGroupPermissions(String path, int triplet)
            throws OrvaneIOException;

    /**
     * Sets everybody else's triplet, keeping every other mode bit.
     *
     * @param path the file
     * @param triplet the new triplet; only its three lowest bits count
     * @throws OrvaneIOException as {@link #setUserPermissions(String, int)}
     */
    public static native void setWorldPermissions(String path, int triplet)
            throws OrvaneIOException;

    /**
     * Sets all three triplets with one mode write, keeping the set-id and sticky bits.
     *
     * @param path the file
     * @param user the owner's new triplet; only its three lowest bits count
     * @param group the group's new triplet
     * @param world everybody else's new triplet
     * @throws OrvaneIOException as {@link #setUserPermissions(String, int)}
     */
    public static native void setPermissions(String path, int user, int group, int world)
            throws OrvaneIOException;

    // ---- Set-id and sticky bits --------------------------------------------------------------

    /**
     * Whether the set-user-id bit (04000) is set.
     *
     * @param path the file; a symbolic link is read itself
     * @return 1 when set, else 0
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native int isSetUIDBit(String path) throws OrvaneIOException;

    /**
     * Whether the set-group-id bit (02000) is set.
     *
     * @param path the file; a symbolic link is read itself
     * @return 1 when set, else 0
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native int isSetGIDBit(String path) throws OrvaneIOException;

    /**
     * Whether the sticky bit (01000) is set.
     *
     * @param path the file; a symbolic link is read itself
     * @return 1 when set, else 0
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native int isSetStickyBit(String path) throws OrvaneIOException;

    /**
     * Sets or clears the set-user-id bit, keeping every other mode bit. A symbolic link is left
     * alone without an exception.
     *
     * @param path the file
     * @param on not 0 to set the bit, 0 to clear it
     * @throws OrvaneIOException as {@link #setUserPermissions(String, int)}
     */
    public static native void setUIDBit(String path, int on) throws OrvaneIOException;

    /**
     * Sets or clears the set-group-id bit, keeping every other mode bit. A symbolic link is
     * left alone without an exception.
     *
     * @param path the file
     * @param on not 0 to set the bit, 0 to clear it
     * @throws OrvaneIOException as {@link #setUserPermissions(String, int)}
     */
    public static native void setGIDBit(String path, int on) throws OrvaneIOException;

    /**
     * Sets or clears the sticky bit, keeping every other mode bit. A symbolic link is left
     * alone without an exception.
     *
     * @param path the file
     * @param on not 0 to set the bit, 0 to clear it
     * @throws OrvaneIOException as {@link #setUserPermissions(String, int)}
     */
    public static native void setStickyBit(String path, int on) throws OrvaneIOException;

    // ---- Ownership ---------------------------------------------------------------------------

    /**
     * The name of the file's owner, or the owner's id in decimal when the user database has no
     * entry for it (an id of 2^31 or more reads as a negative number). A link's own owner.
     * Bytes of a name that begin no character in the locale's code set read as U+FFFD.
     *
     * @param path the file; a symbolic link is read itself
     * @return the name or id text
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native String getFileOwner(String path) throws OrvaneIOException;

    /**
     * The name of the file's group, or its id in decimal when the group database has no entry
     * for it; as {@link #getFileOwner(String)}.
     *
     * @param path the file; a symbolic link is read itself
     * @return the name or id text
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native String getFileGroup(String path) throws OrvaneIOException;

    /**
     * Gives the file (a link itself, not its target) to a user, named by name or by decimal id;
     * the group stays. Digits alone are an id between 0 and 4294967294, used whether or not a
     * user has it; anything else, the empty text and digits beyond 4294967294 included, is
     * looked up as a name. The file's status is read first, then the user is looked up, then
     * {@code lchown} is called.
     *
     * @param path the file
     * @param user the user's name or decimal id
     * @throws com.tarn.io.file.exception.InvalidUserException (errno 0) when no user has that
     *     name, or the text is 1024 bytes or more in the locale's code set
     * @throws com.tarn.io.file.exception.AccessDeniedException when the status read is denied
     *     (errno 13) and when {@code lchown} is refused: EACCES (13), EPERM (1) when the caller
     *     may not give the file away, EROFS (30)
     * @throws com.tarn.io.file.exception.FileNotFoundException when the path names nothing
     *     (errno 2, 20 or 36)
     * @throws OrvaneIOException for a null path or user (errno 0), the other failures of the
     *     status read, and any other failure of {@code lchown}, for example EINVAL (22) for an
     *     id the caller's user namespace does not map
     */
    public static native void setFileOwner(String path, String user) throws OrvaneIOException;

    /**
     * Gives the file (a link itself, not its target) to a group, by name or decimal id; the
     * owner stays. Names and ids are read as by {@link #setFileOwner(String, String)}.
     *
     * @param path the file
     * @param group the group's name or decimal id
     * @throws com.tarn.io.file.exception.InvalidGroupException (errno 0) when no group has that
     *     name, or the text is 1024 bytes or more in the locale's code set
     * @throws com.tarn.io.file.exception.AccessDeniedException when the status read is denied
     *     (errno 13) and when {@code lchown} is refused: EACCES (13), EPERM (1) when the caller
     *     is not a member of the group, EROFS (30)
     * @throws com.tarn.io.file.exception.FileNotFoundException when the path names nothing
     *     (errno 2, 20 or 36)
     * @throws OrvaneIOException for a null path or group (errno 0), the other failures of the
     *     status read, and any other failure of {@code lchown}
     */
    public static native void setFileGroup(String path, String group) throws OrvaneIOException;

    // ---- Symbolic links ----------------------------------------------------------------------

    /**
     * Whether the path names a symbolic link (also one whose target is missing).
     *
     * @param path the entry to test
     * @return 1 for a link, else 0
     * @throws OrvaneIOException as the status read, like {@link #getUserPermissions(String)}
     */
    public static native int isSymLink(String path) throws OrvaneIOException;

    /**
     * The text stored in a symbolic link, exactly, unresolved, read with {@code readlink}. Bytes
     * that begin no character in the locale's code set read as U+FFFD.
     *
     * @param path the link
     * @return the link's text
     * @throws com.tarn.io.file.exception.FileNotFoundException when the path names nothing
     *     (errno 2, 20 or 36)
     * @throws com.tarn.io.file.exception.AccessDeniedException when a directory of the path may
     *     not be searched (errno 13)
     * @throws OrvaneIOException for a null path (errno 0), for a path that is no link (errno 22,
     *     EINVAL), and any other failure of {@code readlink}, for example ELOOP (40)
     */
    public static native String getSymLinkValue(String path) throws OrvaneIOException;

    /**
     * Makes a symbolic link at {@code link} whose text is {@code target}, with
     * {@code symlink}; the target need not exist. When something already stands at
     * {@code link} (EEXIST) it stays as it is and nothing is raised.
     *
     * @param link where the link is made
     * @param target the text the link holds
     * @throws com.tarn.io.file.exception.AccessDeniedException for EACCES (13), EPERM (1) when
     *     the file system takes no links, and EROFS (30)
     * @throws com.tarn.io.file.exception.FileNotFoundException when the link's directory is
     *     missing (errno 2 or 20), or either text is too long (errno 36)
     * @throws OrvaneIOException for a null argument (errno 0) and any other failure, for example
     *     ENOSPC (28), EDQUOT (122) or ELOOP (40)
     */
    public static native void createSymLink(String link, String target)
            throws OrvaneIOException;

    /**
     * Removes the entry at {@code path} with {@code unlink}: a link itself (never its target),
     * or a regular file.
     *
     * @param path the entry to remove
     * @throws com.tarn.io.file.exception.FileNotFoundException when the path names nothing
     *     (errno 2, 20 or 36)
     * @throws com.tarn.io.file.exception.AccessDeniedException for EACCES (13) and EBUSY (16)
     * @throws OrvaneIOException for a null path (errno 0) and any other failure: EISDIR (21) for
     *     a directory, EPERM (1) in a sticky directory the caller may not remove from, EROFS
     *     (30)
     */
    public static native void symlinkDelete(String path) throws OrvaneIOException;

    // ---- File-system queries -----------------------------------------------------------------

    /**
     * The mount directories of the system's mount table ({@code /etc/mtab}), in its order,
     * duplicates kept. Each directory is converted from the locale's code set; one that cannot
     * be is taken as UTF-8, and bytes that form no UTF-8 reach Java as U+FFFD.
     *
     * @return the directories; null, without an exception, when the table cannot be read or has
     *     no entries
     * @throws OrvaneIOException when memory ran out while the list was read (errno 0); no partial
     *     list is returned
     */
    public static native String[] getMountedFileSystems() throws OrvaneIOException;

    /**
     * The free bytes of the file system holding {@code path} (any file or directory on it), from
     * {@code statfs}: for a caller whose effective user id is not 0 what it may use, for the
     * superuser every free byte, reserved blocks included. Bytes are counted in the file
     * system's fragment size, as {@link java.nio.file.FileStore} counts them.
     *
     * @param path any file or directory on the file system
     * @return the byte count; 0 for a null path, which raises nothing
     * @throws com.tarn.io.file.exception.FileNotFoundException when the path names nothing
     *     (errno 2, or 20 when a part of it is no directory, or 36 when it is too long)
     * @throws com.tarn.io.file.exception.AccessDeniedException when a directory of the path may
     *     not be searched (errno 13)
     * @throws com.tarn.io.file.exception.NotSupportedException when the kernel has no
     *     {@code statfs} (errno 38, ENOSYS)
     * @throws OrvaneIOException for any other failure of {@code statfs}, with its errno, for
     *     example ELOOP (40) or EOVERFLOW (75)
     */
    public static native long getFreeSpace(String path) throws OrvaneIOException;

    /**
     * The total bytes of the file system holding {@code path}, in its fragment size.
     *
     * @param path any file or directory on the file system
     * @return the byte count; 0 for a null path, which raises nothing
     * @throws OrvaneIOException as {@link #getFreeSpace(String)}
     */
    public static native long getFileSystemSize(String path) throws OrvaneIOException;
}
