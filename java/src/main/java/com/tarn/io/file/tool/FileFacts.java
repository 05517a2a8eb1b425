package com.tarn.io.file.tool;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.FileTime;
import java.util.Map;

/**
 * The status of a file itself, as lstat(2) gives it, from java.nio's {@code unix:} view. A
 * path that ends in {@code /} is resolved as the kernel resolves it, through a final link to
 * a directory, as {@code path/.}: java.nio would drop the slash and describe the link.
 */
final class FileFacts {
    static final int TYPE_MASK = 0170000;
    static final int DIRECTORY = 0040000;
    static final int SYMBOLIC_LINK = 0120000;

    final String path;
    final int mode;
    final long size;
    final long dev;
    final long ino;
    final int nlink;
    final int uid;
    final int gid;
    final String owner;
    final String group;
    final FileTime accessed;
    final FileTime modified;
    final FileTime changed;

    private FileFacts(String path, Map<String, Object> a) {
        this.path = path;
        this.mode = (Integer) a.get("mode");
        this.size = (Long) a.get("size");
        this.dev = (Long) a.get("dev");
        this.ino = (Long) a.get("ino");
        this.nlink = (Integer) a.get("nlink");
        this.uid = (Integer) a.get("uid");
        this.gid = (Integer) a.get("gid");
        this.owner = ((java.security.Principal) a.get("owner")).getName();
        this.group = ((java.security.Principal) a.get("group")).getName();
        this.accessed = (FileTime) a.get("lastAccessTime");
        this.modified = (FileTime) a.get("lastModifiedTime");
        this.changed = (FileTime) a.get("ctime");
    }

    /** The facts of {@code path}; the link itself for a link, unless the path ends in /. */
    static FileFacts of(String path) throws IOException {
        return of(path, false);
    }

    /** The facts of {@code path}, of what a link leads to when {@code follow}. */
    static FileFacts of(String path, boolean follow) throws IOException {
        Map<String, Object> attributes = follow
                ? Files.readAttributes(nioPath(path), ATTRIBUTES)
                : Files.readAttributes(nioPath(path), ATTRIBUTES, LinkOption.NOFOLLOW_LINKS);
        return new FileFacts(path, attributes);
    }

    private static final String ATTRIBUTES = "unix:mode,size,dev,ino,nlink,uid,gid,owner,group,"
            + "lastAccessTime,lastModifiedTime,ctime";

    /** The java.nio path that names what the kernel names by {@code path}. */
    static Path nioPath(String path) {
        return Paths.get(path.length() > 1 && path.endsWith("/") ? path + "." : path);
    }

    int type() {
        return mode & TYPE_MASK;
    }

    boolean isLink() {
        return type() == SYMBOLIC_LINK;
    }

    boolean isDirectory() {
        return type() == DIRECTORY;
    }

    /** The type's name as stat(1) gives it, such as {@code regular file} or {@code fifo}. */
    String typeName() {
        return FileType.name(mode, size);
    }

    /** The type's letter in ls -l: {@code - d l p s c b}, or {@code ?}. */
    char typeLetter() {
        switch (type()) {
            case 0100000:
                return '-';
            case DIRECTORY:
                return 'd';
            case SYMBOLIC_LINK:
                return 'l';
            case 0010000:
                return 'p';
            case 0140000:
                return 's';
            case 0020000:
                return 'c';
            case 0060000:
                return 'b';
            default:
                return '?';
        }
    }
}
