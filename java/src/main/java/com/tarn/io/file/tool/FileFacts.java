package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.FileTime;

/**
 * The status of a file itself, as lstat(2) gives it, read by {@link PosixFiles#facts(byte[])}
 * on the operand's exact bytes. A path that ends in {@code /} is resolved as the kernel
 * resolves it, through a final link to a directory.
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
