package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixStatus;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.attribute.FileTime;

/**
 * The status of a file as {@code stat} shows it, read by the library on the operand's exact
 * bytes from one resolution: the file held by an O_PATH open (the link itself, or with
 * {@code -L} what a final link leads to) and every fact read through that descriptor; or
 * the status of standard input's descriptor for {@code -}. Its directives are GNU's stat's.
 */
final class FileFacts implements StatFormat.Directives {
    static final int TYPE_MASK = 0170000;
    static final int DIRECTORY = 0040000;
    static final int SYMBOLIC_LINK = 0120000;

    /** The name as given, which {@code %n} prints. */
    final byte[] name;
    /** The bytes that reach the file, by which its link text and mount point are read. */
    final byte[] pathBytes;
    final int mode;
    final long size;
    final long dev;
    final long ino;
    final long nlink;
    final long rdev;
    final long blocks;
    final int uid;
    final int gid;
    final String owner;
    final String group;
    final FileTime accessed;
    final FileTime modified;
    final FileTime changed;
    /** Where a link whose text cannot be read is told. */
    private final Reporter reporter;
    /** Whether %N quotes names (a format given), or shows them as they are (the default's). */
    private final boolean quoted;

    /** The birth time, or null; and the preferred I/O size, from the same descriptor. */
    private final FileTime birth;
    private final long ioBlock;

    private FileFacts(byte[] name, byte[] pathBytes, PosixStatus status, Reporter reporter,
            boolean quoted) {
        PosixFacts f = status.facts();
        this.name = name;
        this.pathBytes = pathBytes;
        this.mode = f.mode();
        this.size = f.size();
        this.dev = f.device();
        this.ino = f.inode();
        this.nlink = f.linkCount();
        this.rdev = f.rdev();
        this.blocks = f.blocks();
        this.uid = f.uid();
        this.gid = f.gid();
        this.owner = f.owner().getName();
        this.group = f.group().getName();
        this.accessed = f.lastAccessTime();
        this.modified = f.lastModifiedTime();
        this.changed = f.lastChangeTime();
        this.reporter = reporter;
        this.quoted = quoted;
        this.birth = status.birthTime();
        this.ioBlock = status.ioBlockSize() != 0 ? status.ioBlockSize() : 4096;
    }

    /**
     * The facts of the file an operand's exact bytes name (the link itself, unless the path
     * ends in /); with {@code follow}, of what it reaches, from one resolution.
     *
     * @throws IOException with the errno of the status read ({@link com.tarn.io.file.PosixException})
     */
    static FileFacts of(Operand operand, boolean follow, Reporter reporter, boolean quoted)
            throws IOException {
        if (operand.isEmpty()) {
            throw new SystemError("ENOENT");
        }
        byte[] bytes = operand.pathBytes();
        // One resolution: the file held, and all its facts read through that descriptor.
        return new FileFacts(operand.bytes(), bytes, PosixFiles.status(bytes, follow), reporter,
                quoted);
    }

    /** The facts of standard input's descriptor, named {@code -}. */
    static FileFacts ofStandardInput(Reporter reporter, boolean quoted) throws IOException {
        byte[] dash = {'-'};
        return new FileFacts(dash, dash, PosixFiles.status(0), reporter, quoted);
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

    /** Whether a block or character special file: its format is the second of -t's. */
    boolean isDevice() {
        return type() == 0060000 || type() == 0020000;
    }

    /** The type's name as stat(1) gives it, such as {@code regular file} or {@code fifo}. */
    String typeName() {
        return FileType.name(mode, size);
    }

    @Override
    public boolean takesModifiers() {
        return true;
    }

    @Override
    public boolean put(StringBuilder out, String prefix, char modifier, char code) {
        if (code == 'N') {
            return quotedName(out, prefix);
        }
        if (code == 'C') {
            // No security context is read: GNU's stat on a system without SELinux says so.
            StatFormat.flush(out, reporter);
            reporter.failLine("stat: failed to get security context of ", GnuText.quoted(name),
                    ": " + GnuText.of("ENODATA"));
            out.append(CFormat.string(prefix, "?"));
            return false;
        }
        String text = text(prefix, modifier, code);
        out.append(text != null ? text : number(prefix, code));
        return true;
    }

    /** The directives that give a text or a device number, else null. */
    private String text(String prefix, char modifier, char code) {
        switch (code) {
            case 'n':
                return CFormat.string(prefix, bytes(name));
            case 'A':
                return CFormat.string(prefix, typeLetter() + ModeFormat.symbolic(mode));
            case 'F':
                return CFormat.string(prefix, typeName());
            case 'U':
                return CFormat.string(prefix, owner.equals(Integer.toUnsignedString(uid))
                        ? "UNKNOWN" : encoded(owner));
            case 'G':
                return CFormat.string(prefix, group.equals(Integer.toUnsignedString(gid))
                        ? "UNKNOWN" : encoded(group));
            case 'm':
                return CFormat.string(prefix, bytes(mountPoint()));
            case 'x':
                return CFormat.string(prefix, StatFormat.human(accessed));
            case 'y':
                return CFormat.string(prefix, StatFormat.human(modified));
            case 'z':
                return CFormat.string(prefix, StatFormat.human(changed));
            case 'w':
                FileTime born = birth;
                return CFormat.string(prefix, born == null ? "-" : StatFormat.human(born));
            case 'd':
                return CFormat.unsigned(prefix, modifier == 'H' ? major(dev)
                        : modifier == 'L' ? minor(dev) : dev, 10);
            case 'r':
                return CFormat.unsigned(prefix, modifier == 'H' ? major(rdev)
                        : modifier == 'L' ? minor(rdev) : rdev, 10);
            default:
                return null;
        }
    }

    /** The directives that give a number, else {@code ?}. */
    private String number(String prefix, char code) {
        switch (code) {
            case 'D':
                return CFormat.unsigned(prefix, dev, 16);
            case 'i':
                return CFormat.unsigned(prefix, ino, 10);
            case 'a':
                return CFormat.unsigned(prefix, mode & ModeFormat.ALL, 8);
            case 'f':
                return CFormat.unsigned(prefix, mode & 0xffffffffL, 16);
            case 'h':
                return CFormat.unsigned(prefix, nlink, 10);
            case 'u':
                return CFormat.unsigned(prefix, uid & 0xffffffffL, 10);
            case 'g':
                return CFormat.unsigned(prefix, gid & 0xffffffffL, 10);
            case 's':
                return CFormat.signed(prefix, size);
            case 'R':
                return CFormat.unsigned(prefix, rdev, 16);
            case 't':
                return CFormat.unsigned(prefix, major(rdev), 16);
            case 'T':
                return CFormat.unsigned(prefix, minor(rdev), 16);
            case 'B':
                return CFormat.unsigned(prefix, 512, 10);
            case 'b':
                return CFormat.unsigned(prefix, blocks, 10);
            case 'o':
                return CFormat.unsigned(prefix, ioBlock, 10);
            case 'W':
                return StatFormat.epochSeconds(prefix, birth == null ? FileTime.fromMillis(0)
                        : birth);
            case 'X':
                return StatFormat.epochSeconds(prefix, accessed);
            case 'Y':
                return StatFormat.epochSeconds(prefix, modified);
            case 'Z':
                return StatFormat.epochSeconds(prefix, changed);
            default:
                return "?";
        }
    }

    /** %N: the name quoted, and for a link {@code -> } and its text quoted. */
    private boolean quotedName(StringBuilder out, String prefix) {
        out.append(CFormat.string(prefix, bytes(quote(name))));
        if (!isLink()) {
            return true;
        }
        try {
            byte[] text = PosixFiles.readSymbolicLink(pathBytes);
            out.append(" -> ").append(CFormat.string(prefix, bytes(quote(text))));
            return true;
        } catch (IOException | RuntimeException e) {
            StatFormat.flush(out, reporter);
            reporter.failLine("stat: cannot read symbolic link ", GnuText.quoted(name), ": "
                    + GnuText.of(e));
            return false;
        }
    }

    private byte[] quote(byte[] text) {
        return quoted ? QuotingStyle.quote(text) : text;
    }

    private static long major(long dev) {
        return (dev >>> 8) & 0xfff | (dev >>> 32) & ~0xfffL;
    }

    private static long minor(long dev) {
        return dev & 0xff | (dev >>> 12) & ~0xffL;
    }

    /** Bytes as the characters of ISO 8859-1. */
    private static String bytes(byte[] bytes) {
        return new String(bytes, StandardCharsets.ISO_8859_1);
    }

    /** A text in the locale's character set, as bytes (see {@link #bytes}). */
    private static String encoded(String text) {
        return bytes(text.getBytes(CodeSet.ofVm()));
    }

    /**
     * The directory the file's file system is mounted on, by the exact bytes: the canonical
     * directory (the file's own, or the one that holds it), then up while the device stays.
     */
    private byte[] mountPoint() {
        try {
            byte[] dir = isDirectory() ? pathBytes : Canonical.parentOf(pathBytes);
            dir = Canonical.of(dir, Canonical.Mode.EXISTING);
            long device = isDirectory() ? dev : PosixFiles.facts(dir).device();
            while (dir.length > 1) {
                byte[] up = Canonical.parentOf(dir);
                if (PosixFiles.facts(up).device() != device) {
                    break;
                }
                dir = up;
            }
            return dir;
        } catch (IOException | Canonical.Failure | RuntimeException e) {
            return new byte[] {'?'};
        }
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
