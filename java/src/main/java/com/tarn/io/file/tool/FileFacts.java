package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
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
    /** The name as given, which {@code %n} prints. */
    final byte[] name;
    /** The bytes that reach the file, by which its link text and mount point are read. */
    final byte[] pathBytes;
    /** Whether the facts were read by the exact bytes rather than through java.nio. */
    final boolean byBytes;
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
        this.name = path.getBytes(CodeSet.ofVm());
        this.pathBytes = name;
        this.byBytes = false;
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

    private FileFacts(Operand operand, byte[] pathBytes, PosixFacts f) {
        this.path = operand.text();
        this.name = operand.bytes();
        this.pathBytes = pathBytes;
        this.byBytes = true;
        this.mode = f.mode();
        this.size = f.size();
        this.dev = f.device();
        this.ino = f.inode();
        this.nlink = (int) f.linkCount();
        this.uid = f.uid();
        this.gid = f.gid();
        this.owner = f.owner().getName();
        this.group = f.group().getName();
        this.accessed = f.lastAccessTime();
        this.modified = f.lastModifiedTime();
        this.changed = f.lastChangeTime();
    }

    /**
     * The facts of the file an operand's exact bytes name (the link itself, unless the path
     * ends in /); with {@code follow}, of what its links lead to.
     *
     * @throws IOException with the errno of the status read ({@link com.tarn.io.file.PosixException})
     */
    static FileFacts of(Operand operand, boolean follow) throws IOException {
        byte[] bytes = operand.pathBytes();
        byte[] reached = bytes;
        if (follow) {
            try {
                reached = Canonical.of(bytes, Canonical.Mode.EXISTING);
            } catch (Canonical.Failure e) {
                // The status read below gives the errno.
            }
        }
        return new FileFacts(operand, bytes, PosixFiles.facts(reached));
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
