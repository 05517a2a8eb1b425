package com.tarn.io.file.tool;

import com.tarn.io.file.FileSpace;
import com.tarn.io.file.MountEntry;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/** {@code df [OPTION]... [PATH...]}: total size and usable space of file systems. */
final class DfCommand implements Command {
    private static final String HUMAN = "-h";
    private static final String POSIX = "-P";
    private static final String TYPE = "-T";
    private static final String INODES = "-i";
    private static final String KIBIBYTES = "-k";
    private static final String OUTPUT = "--output";
    private static final String TOTAL = "--total";
    private static final String LOCAL = "-l";
    /** File system types that df takes as remote, besides a source naming a host. */
    private static final Set<String> REMOTE_TYPES = new HashSet<>(Arrays.asList("nfs", "nfs4",
            "smbfs", "smb3", "cifs", "ncpfs", "afs", "coda", "9p", "ceph", "glusterfs",
            "lustre", "fuse.sshfs", "sshfs", "gfs", "gfs2", "ocfs2"));
    private static final String ALL_FIELDS = "source,fstype,size,used,avail,pcent,file,target";

    @Override
    public String name() {
        return "df";
    }

    @Override
    public String synopsis() {
        return "df [OPTION]... [PATH...]";
    }

    @Override
    public String summary() {
        return "size and available space of file systems";
    }

    @Override
    public String help() {
        return "Shows for the file system holding each PATH (every mounted directory when none is\n"
                + "given) its total size and the space available to unprivileged users (what df\n"
                + "shows, for the superuser too). Sizes are in bytes, or with -h in powers of 1024\n"
                + "rounded up as df rounds (1.1M, 13G). A path that cannot be queried is reported\n"
                + "and the others are still shown. A control character in a name shows as ?.\n"
                + "\n"
                + "  -h               sizes in K, M, G, T, P, E (powers of 1024)\n"
                + "With these, df's own columns (Filesystem, 1K-blocks, Used, Available, Use%,\n"
                + "Mounted on), sizes in 1024-byte blocks rounded up, and without PATHs only file\n"
                + "systems with a size, one row for each source:\n"
                + "  -k               df's columns in 1024-byte blocks\n"
                + "  -P, --portability  POSIX's columns (1024-blocks, Capacity)\n"
                + "  -T, --print-type   a Type column\n"
                + "  --output[=FIELDS]  the columns named, of source, fstype, size, used, avail,\n"
                + "                   pcent, file, target (all of them when none are named)\n"
                + "  --total          a last row with the sums\n"
                + "  -l, --local      only local file systems (not NFS, CIFS, a host:path source)\n"
                + "  -i is refused: no call of the library gives inode counts.\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(
                OptionSpec.flag(HUMAN, "--human-readable"),
                OptionSpec.flag(POSIX, "--portability"),
                OptionSpec.flag(TYPE, "--print-type"),
                OptionSpec.flag(INODES, "--inodes"),
                OptionSpec.flag(KIBIBYTES),
                OptionSpec.withOptionalValue(OUTPUT),
                OptionSpec.flag(TOTAL),
                OptionSpec.flag(LOCAL, "--local"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        if (args.has(INODES)) {
            throw new UsageException(name(), "option '-i' is not supported: the library gives"
                    + " no inode counts");
        }
        boolean human = args.has(HUMAN);
        if (args.has(POSIX) || args.has(TYPE) || args.has(OUTPUT) || args.has(TOTAL)
                || args.has(KIBIBYTES) || args.has(LOCAL)) {
            return gnuLayout(args, human, reporter);
        }
        List<String> paths;
        if (args.operands().isEmpty()) {
            String[] mounts = MountsCommand.mountedDirectories(reporter);
            if (mounts == null) {
                return reporter.status();
            }
            List<Operand> named = new ArrayList<>();
            for (String mount : mounts) {
                named.add(Operand.ofLibrary(mount));
            }
            paths = PathOperands.of(named, reporter);
        } else {
            paths = PathOperands.of(args.operands(), reporter);
        }
        Columns table = new Columns("Size", "Available", "Path");
        for (String path : paths) {
            try {
                long size = UnixOrvane.getFileSystemSize(path);
                long available = available(path);
                table.add(format(size, human), format(available, human), DfTable.shown(path));
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        // Like df, no header above no rows.
        if (table.hasRows()) {
            for (String line : table.lines()) {
                reporter.println(line);
            }
        }
        return reporter.status();
    }

    /** What an unprivileged user may use (f_bavail), as df shows it for everyone. */
    private static long available(String path) throws OrvaneIOException {
        try {
            return PosixFiles.space(Paths.get(path)).available();
        } catch (IOException | IllegalArgumentException e) {
            // A name the VM's code set cannot hold: the library's figure, for this user.
            return UnixOrvane.getFreeSpace(path);
        }
    }

    private static String format(long count, boolean human) {
        return human ? SizeFormat.human(count) : SizeFormat.bytes(count);
    }

    private int gnuLayout(CommandArguments args, boolean human, Reporter reporter)
            throws UsageException {
        boolean posix = args.has(POSIX);
        List<DfTable.Field> fields = new ArrayList<>();
        boolean output = args.has(OUTPUT);
        if (output) {
            if (posix) {
                throw new UsageException(name(), "options OUTPUT and -P are mutually exclusive");
            }
            String list = args.value(OUTPUT).isEmpty() ? ALL_FIELDS : args.value(OUTPUT);
            for (String key : list.split(",", -1)) {
                DfTable.Field field = DfTable.Field.of(key);
                if (DfTable.INODE_FIELDS.contains(key)) {
                    throw new UsageException(name(), "field '" + key + "' is not supported:"
                            + " the library gives no inode counts");
                }
                if (field == null) {
                    throw new UsageException(name(), "option --output: field "
                            + Quote.of(key) + " unknown");
                }
                if (fields.contains(field)) {
                    throw new UsageException(name(), "option --output: field "
                            + Quote.of(key) + " used more than once");
                }
                fields.add(field);
            }
        } else {
            fields.add(DfTable.Field.SOURCE);
            if (args.has(TYPE)) {
                fields.add(DfTable.Field.FSTYPE);
            }
            fields.addAll(Arrays.asList(DfTable.Field.SIZE, DfTable.Field.USED,
                    DfTable.Field.AVAIL, DfTable.Field.PCENT, DfTable.Field.TARGET));
        }
        List<String> captions = new ArrayList<>();
        for (DfTable.Field field : fields) {
            captions.add(caption(field, human, posix, output));
        }
        DfTable table = new DfTable(fields, captions);
        List<MountEntry> mounts;
        try {
            mounts = PosixFiles.mounts();
        } catch (IOException e) {
            reporter.fail("/proc/self/mounts", String.valueOf(e.getMessage()));
            return reporter.status();
        }
        long[] totals = new long[3];
        boolean local = args.has(LOCAL);
        List<String> paths = PathOperands.of(args.operands(), reporter);
        if (args.operands().isEmpty()) {
            Set<String> sources = new HashSet<>();
            for (MountEntry mount : mounts) {
                FileSpace space = space(mount.directory());
                // As df without -a: no file system without a size, one row for each source.
                if (space == null || space.total() == 0 || local && isRemote(mount)
                        || !sources.add(mount.device())) {
                    continue;
                }
                table.add(row(fields, mount, mount.directory(), space, human));
                add(totals, space);
            }
        } else {
            for (String path : paths) {
                FileSpace space;
                try {
                    space = PosixFiles.space(Paths.get(path));
                } catch (IOException | IllegalArgumentException e) {
                    try {
                        UnixOrvane.getFileSystemSize(path);
                        reporter.fail(path, String.valueOf(e.getMessage()));
                    } catch (OrvaneIOException reason) {
                        reporter.fail(path, reason);
                    }
                    continue;
                }
                MountEntry mount = mountOf(mounts, path);
                if (local && mount != null && isRemote(mount)) {
                    continue;
                }
                table.add(row(fields, mount, path, space, human));
                add(totals, space);
            }
        }
        if (args.has(TOTAL) && table.hasRows()) {
            String[] row = new String[fields.size()];
            for (int i = 0; i < row.length; i++) {
                DfTable.Field field = fields.get(i);
                row[i] = field == DfTable.Field.SOURCE ? "total"
                        : field.text ? "-" : figure(field, totals[0], totals[1], totals[2], human);
            }
            table.add(row);
        }
        if (table.hasRows()) {
            for (String line : table.lines()) {
                reporter.println(line);
            }
        } else if (reporter.status() == 0) {
            // As df: nothing to show (every path on a remote file system, with -l) fails.
            reporter.fail(name(), "no file systems processed");
        }
        return reporter.status();
    }

    /** Whether df takes the file system as remote: a host:path or //host source, or its type. */
    private static boolean isRemote(MountEntry mount) {
        String source = mount.device();
        return source.indexOf(':') > 0 || source.startsWith("//")
                || REMOTE_TYPES.contains(mount.type());
    }

    private static void add(long[] totals, FileSpace space) {
        totals[0] += space.total();
        totals[1] += space.free();
        totals[2] += space.available();
    }

    private static FileSpace space(String directory) {
        try {
            return PosixFiles.space(Paths.get(directory));
        } catch (IOException | IllegalArgumentException e) {
            return null;
        }
    }

    private static String caption(DfTable.Field field, boolean human, boolean posix,
            boolean output) {
        switch (field) {
            case SOURCE:
                return "Filesystem";
            case FSTYPE:
                return "Type";
            case SIZE:
                return human ? "Size" : posix ? "1024-blocks" : "1K-blocks";
            case USED:
                return "Used";
            case AVAIL:
                return human || output ? "Avail" : "Available";
            case PCENT:
                return posix && !human ? "Capacity" : "Use%";
            case FILE:
                return "File";
            default:
                return "Mounted on";
        }
    }

    private static String[] row(List<DfTable.Field> fields, MountEntry mount, String file,
            FileSpace space, boolean human) {
        String[] row = new String[fields.size()];
        for (int i = 0; i < row.length; i++) {
            DfTable.Field field = fields.get(i);
            switch (field) {
                case SOURCE:
                    row[i] = mount != null ? DfTable.shown(mount.device()) : "-";
                    break;
                case FSTYPE:
                    row[i] = mount != null ? DfTable.shown(mount.type()) : "-";
                    break;
                case FILE:
                    row[i] = DfTable.shown(file);
                    break;
                case TARGET:
                    row[i] = mount != null ? DfTable.shown(mount.directory()) : "-";
                    break;
                default:
                    row[i] = figure(field, space.total(), space.free(), space.available(), human);
            }
        }
        return row;
    }

    private static String figure(DfTable.Field field, long total, long free, long available,
            boolean human) {
        long used = total - free;
        switch (field) {
            case SIZE:
                return size(total, human);
            case USED:
                return size(used, human);
            case AVAIL:
                return size(available, human);
            default:
                // Of what users may fill (used and available), rounded up, as df rounds.
                long base = used + available;
                if (base == 0) {
                    return "-";
                }
                long percent = (used * 100 + base - 1) / base;
                return percent + "%";
        }
    }

    private static String size(long bytes, boolean human) {
        return human ? SizeFormat.human(bytes) : SizeFormat.blocks(bytes, 1024);
    }

    /** The mount entry of the file system that holds the path: its longest mounted prefix. */
    private static MountEntry mountOf(List<MountEntry> mounts, String path) {
        Path real;
        try {
            real = Paths.get(path).toRealPath();
        } catch (IOException | IllegalArgumentException e) {
            real = Paths.get(path).toAbsolutePath().normalize();
        }
        MountEntry found = null;
        int longest = -1;
        for (MountEntry mount : mounts) {
            Path dir;
            try {
                dir = Paths.get(mount.directory());
            } catch (IllegalArgumentException e) {
                continue;
            }
            if (real.startsWith(dir) && dir.getNameCount() >= longest) {
                found = mount;
                longest = dir.getNameCount();
            }
        }
        return found;
    }
}
