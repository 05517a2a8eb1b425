package com.tarn.io.file.tool;

import com.tarn.io.file.FileSpace;
import com.tarn.io.file.MountEntry;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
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
    private static final String BLOCK_SIZE = "-B";
    private static final String ONLY_TYPE = "-t";
    private static final String EXCLUDE_TYPE = "-x";
    private static final String ALL = "-a";
    /** File system types that df takes as remote, besides a source naming a host. */
    private static final Set<String> REMOTE_TYPES = new HashSet<>(Arrays.asList("nfs", "nfs4",
            "smbfs", "smb3", "cifs", "ncpfs", "afs", "coda", "9p", "ceph", "glusterfs",
            "lustre", "fuse.sshfs", "sshfs", "gfs", "gfs2", "ocfs2"));
    private static final String ALL_FIELDS =
            "source,fstype,itotal,iused,iavail,ipcent,size,used,avail,pcent,file,target";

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
                + "  -i, --inodes     file slots (inodes) in place of sizes\n"
                + "  -B, --block-size=SIZE  sizes in units of SIZE (1K, 1M, 4096, KB for 1000,\n"
                + "                   M alone to put M after each figure); -k is -B1K\n"
                + "  -t, --type=TYPE  only file systems of type TYPE (the last -t given)\n"
                + "  -x, --exclude-type=TYPE  not file systems of type TYPE (the last -x)\n"
                + "  -a, --all        every mounted file system, those of no size and repeats\n";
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
                OptionSpec.flag(LOCAL, "--local"),
                OptionSpec.withValue(BLOCK_SIZE, "--block-size"),
                OptionSpec.withValue(ONLY_TYPE, "--type"),
                OptionSpec.withValue(EXCLUDE_TYPE, "--exclude-type"),
                OptionSpec.flag(ALL, "--all"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        boolean human = args.has(HUMAN);
        for (String option : Arrays.asList(POSIX, TYPE, OUTPUT, TOTAL, KIBIBYTES, LOCAL, INODES,
                BLOCK_SIZE, ONLY_TYPE, EXCLUDE_TYPE, ALL)) {
            if (args.has(option)) {
                return gnuLayout(args, reporter);
            }
        }
        List<Operand> operands = args.operands();
        if (operands.isEmpty()) {
            List<MountEntry> mounts = MountsCommand.mountedDirectories(reporter);
            if (mounts == null) {
                return reporter.status();
            }
            operands = new ArrayList<>();
            for (MountEntry mount : mounts) {
                operands.add(Operand.ofStored(mount.directoryBytes()));
            }
        }
        Columns table = new Columns("Size", "Available", "Path");
        for (Operand operand : args.names(operands, reporter)) {
            // One statfs a row, by the name's exact bytes.
            try {
                FileSpace space = PosixFiles.space(operand.pathBytes());
                table.add(format(space.total(), human), format(space.available(), human),
                        DfTable.shown(operand.text()));
            } catch (IOException | IllegalArgumentException e) {
                reporter.fail(operand, ErrorMessage.of(e));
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

    private static String format(long count, boolean human) {
        return human ? SizeFormat.human(count) : SizeFormat.bytes(count);
    }

    /** The block size of -B (its last value), -h, or -k, df's 1024 by default. */
    private BlockSize blockSize(CommandArguments args) throws UsageException {
        // The tool keeps no order between switches: -h wins over -B, and -B over -k.
        if (args.has(HUMAN)) {
            return BlockSize.HUMAN;
        }
        if (args.has(BLOCK_SIZE)) {
            return BlockSize.of(args.value(BLOCK_SIZE), "--block-size", name());
        }
        return BlockSize.KIBIBYTES;
    }

    private int gnuLayout(CommandArguments args, Reporter reporter) throws UsageException {
        BlockSize unit = blockSize(args);
        boolean posix = args.has(POSIX);
        boolean output = args.has(OUTPUT);
        List<DfTable.Field> fields = output ? outputFields(args) : chosenFields(args);
        List<String> captions = new ArrayList<>();
        for (DfTable.Field field : fields) {
            captions.add(caption(field, unit, posix, output));
        }
        List<MountEntry> mounts;
        try {
            mounts = PosixFiles.mounts();
        } catch (IOException e) {
            reporter.fail(MountsCommand.MOUNT_TABLE, e);
            return reporter.status();
        }
        Rows rows = new Rows(fields, new DfTable(fields, captions), unit, args);
        if (args.operands().isEmpty()) {
            rows.addMounted(mounts);
        } else {
            rows.addOperands(mounts, args.names(args.operands(), reporter), reporter);
        }
        DfTable table = rows.table;
        if (args.has(TOTAL) && table.hasRows()) {
            table.add(rows.total());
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

    /** The fields --output names (all of them for none). */
    private List<DfTable.Field> outputFields(CommandArguments args) throws UsageException {
        // --output names its fields: -i, -P and -T, which choose them, go with none.
        if (args.has(POSIX) || args.has(INODES) || args.has(TYPE)) {
            String chosen = args.has(POSIX) ? POSIX : args.has(TYPE) ? TYPE : INODES;
            throw new UsageException(name(), "options " + chosen + " and --output are"
                    + " mutually exclusive");
        }
        List<DfTable.Field> fields = new ArrayList<>();
        String list = args.value(OUTPUT).isEmpty() ? ALL_FIELDS : args.value(OUTPUT);
        for (String key : list.split(",", -1)) {
            DfTable.Field field = DfTable.Field.of(key);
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
        return fields;
    }

    /** The fields of df's columns, as -T and -i choose them. */
    private static List<DfTable.Field> chosenFields(CommandArguments args) {
        List<DfTable.Field> fields = new ArrayList<>();
        fields.add(DfTable.Field.SOURCE);
        if (args.has(TYPE)) {
            fields.add(DfTable.Field.FSTYPE);
        }
        if (args.has(INODES)) {
            fields.addAll(Arrays.asList(DfTable.Field.ITOTAL, DfTable.Field.IUSED,
                    DfTable.Field.IAVAIL, DfTable.Field.IPCENT));
        } else {
            fields.addAll(Arrays.asList(DfTable.Field.SIZE, DfTable.Field.USED,
                    DfTable.Field.AVAIL, DfTable.Field.PCENT));
        }
        fields.add(DfTable.Field.TARGET);
        return fields;
    }

    /** The rows of df's columns as they are added, with their totals. */
    private static final class Rows {
        final List<DfTable.Field> fields;
        final DfTable table;
        final BlockSize unit;
        final boolean local;
        final boolean all;
        final String only;
        final String excluded;
        final long[] totals = new long[5];

        Rows(List<DfTable.Field> fields, DfTable table, BlockSize unit, CommandArguments args) {
            this.fields = fields;
            this.table = table;
            this.unit = unit;
            this.local = args.has(LOCAL);
            this.all = args.has(ALL);
            this.only = args.value(ONLY_TYPE);
            this.excluded = args.value(EXCLUDE_TYPE);
        }

        /** A row for each mounted file system, as df without -a leaves some out. */
        void addMounted(List<MountEntry> mounts) {
            Set<String> sources = new HashSet<>();
            for (MountEntry mount : mounts) {
                FileSpace space = space(mount);
                // As df without -a: no file system without a size, one row for each source.
                if (space == null || !all && (space.total() == 0 || !sources.add(mount.device()))
                        || !wanted(mount, local, only, excluded)) {
                    continue;
                }
                add(mount, mount.directory(), space);
            }
        }

        /** A row for each operand's file system: one statfs by the name's exact bytes. */
        void addOperands(List<MountEntry> mounts, Iterable<Operand> operands, Reporter reporter) {
            for (Operand operand : operands) {
                byte[] bytes = operand.pathBytes();
                FileSpace space;
                try {
                    space = PosixFiles.space(bytes);
                } catch (IOException | IllegalArgumentException e) {
                    reporter.fail(operand, ErrorMessage.of(e));
                    continue;
                }
                MountEntry mount = mountOf(mounts, bytes);
                if (mount != null ? !wanted(mount, local, only, excluded) : only != null) {
                    continue;
                }
                add(mount, operand.text(), space);
            }
        }

        private void add(MountEntry mount, String file, FileSpace space) {
            table.add(row(fields, mount, file, space, unit));
            DfCommand.add(totals, space);
        }

        /** The row of --total. */
        String[] total() {
            String[] row = new String[fields.size()];
            for (int i = 0; i < row.length; i++) {
                DfTable.Field field = fields.get(i);
                row[i] = field == DfTable.Field.SOURCE ? "total"
                        : field.text ? "-" : figure(field, totals, unit);
            }
            return row;
        }
    }

    /** Whether -l, -t and -x let the file system be shown. */
    private static boolean wanted(MountEntry mount, boolean local, String only,
            String excluded) {
        return !(local && isRemote(mount)) && (only == null || only.equals(mount.type()))
                && !mount.type().equals(excluded);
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
        totals[3] += space.inodes();
        totals[4] += space.freeInodes();
    }

    /** The space of a mounted file system, by its directory's bytes as the table holds them. */
    private static FileSpace space(MountEntry mount) {
        try {
            return PosixFiles.space(mount.directoryBytes());
        } catch (IOException e) {
            return null;
        }
    }

    private static String caption(DfTable.Field field, BlockSize unit, boolean posix,
            boolean output) {
        boolean human = unit.human();
        switch (field) {
            case SOURCE:
                return "Filesystem";
            case FSTYPE:
                return "Type";
            case SIZE:
                return human ? "Size" : (posix ? String.valueOf(unit.bytes) : unit.caption)
                        + "-blocks";
            case USED:
                return "Used";
            case AVAIL:
                return human || output ? "Avail" : "Available";
            case PCENT:
                return posix && !human ? "Capacity" : "Use%";
            case FILE:
                return "File";
            case ITOTAL:
                return "Inodes";
            case IUSED:
                return "IUsed";
            case IAVAIL:
                return "IFree";
            case IPCENT:
                return "IUse%";
            default:
                return "Mounted on";
        }
    }

    private static String[] row(List<DfTable.Field> fields, MountEntry mount, String file,
            FileSpace space, BlockSize unit) {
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
                    row[i] = figure(field, new long[] {space.total(), space.free(),
                        space.available(), space.inodes(), space.freeInodes()}, unit);
            }
        }
        return row;
    }

    /**
     * A figure of the row from its counts: total, free and available bytes, then file slots
     * and free slots.
     */
    private static String figure(DfTable.Field field, long[] counts, BlockSize unit) {
        long used = counts[0] - counts[1];
        long usedSlots = counts[3] - counts[4];
        switch (field) {
            case SIZE:
                return size(counts[0], unit);
            case USED:
                return size(used, unit);
            case AVAIL:
                return size(counts[2], unit);
            case ITOTAL:
                return slots(counts[3], unit);
            case IUSED:
                return slots(usedSlots, unit);
            case IAVAIL:
                return slots(counts[4], unit);
            case IPCENT:
                return percent(usedSlots, counts[4]);
            default:
                return percent(used, counts[2]);
        }
    }

    /** Used of what users may fill (used and available), rounded up, as df rounds; "-" of 0. */
    private static String percent(long used, long available) {
        long base = used + available;
        if (base == 0) {
            return "-";
        }
        return (used * 100 + base - 1) / base + "%";
    }

    private static String size(long bytes, BlockSize unit) {
        return unit.human() ? SizeFormat.human(bytes)
                : SizeFormat.blocks(bytes, unit.bytes) + unit.suffix;
    }

    /** A count of file slots: as it is, or with -h in powers of 1024 as sizes are. */
    private static String slots(long count, BlockSize unit) {
        return unit.human() ? SizeFormat.human(count) : Long.toUnsignedString(count);
    }

    /**
     * The mount entry of the file system that holds the path given as bytes: the longest
     * mounted prefix of its canonical form, each directory taken in the VM's character set.
     */
    private static MountEntry mountOf(List<MountEntry> mounts, byte[] path) {
        byte[] real;
        try {
            real = Canonical.of(path, Canonical.Mode.MISSING);
        } catch (Canonical.Failure e) {
            return null;
        }
        MountEntry found = null;
        int longest = -1;
        for (MountEntry mount : mounts) {
            byte[] dir = mount.directoryBytes();
            int length = dir.length;
            while (length > 1 && dir[length - 1] == '/') {
                length--;
            }
            if (length > 0 && holds(dir, length, real) && length >= longest) {
                found = mount;
                longest = length;
            }
        }
        return found;
    }

    /** Whether the first length bytes of dir name a directory that holds path or is path. */
    private static boolean holds(byte[] dir, int length, byte[] path) {
        if (length == 1 && dir[0] == '/') {
            return path.length > 0 && path[0] == '/';
        }
        if (path.length < length || path.length > length && path[length] != '/') {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (dir[i] != path[i]) {
                return false;
            }
        }
        return true;
    }
}
