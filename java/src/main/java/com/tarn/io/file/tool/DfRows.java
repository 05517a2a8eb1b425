package com.tarn.io.file.tool;

import com.tarn.io.file.FileSpace;
import com.tarn.io.file.PosixFacts;
import java.io.IOException;
import java.math.BigInteger;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The rows of df's table as GNU makes them, with the sums of --total. */
final class DfRows {
    private static final byte[] DASH = {'-'};
    private static final int ENOENT = 2;
    private static final int EACCES = 13;

    final DfTable table;
    private final DfOptions options;
    private final DfMounts mounts;
    private final Reporter reporter;
    private boolean processed;
    /** The sums: bytes in all, free, available; inodes in all, free. */
    private final long[] sums = new long[5];

    /** A file system's figures: as statfs gives them, or unknown (shown as -). */
    private static final class Figures {
        final long[] counts;

        Figures(long[] counts) {
            this.counts = counts;
        }

        static Figures of(FileSpace space) {
            return new Figures(new long[] {space.total(), space.free(), space.available(),
                space.inodes(), space.freeInodes()});
        }
    }

    DfRows(DfOptions options, DfMounts mounts, Reporter reporter) {
        this.options = options;
        this.mounts = mounts;
        this.reporter = reporter;
        List<String> captions = new ArrayList<>();
        for (DfTable.Field field : options.fields) {
            captions.add(options.caption(field));
        }
        Charset vm = CodeSet.ofUser();
        this.table = new DfTable(options.fields, captions, vm.equals(StandardCharsets.UTF_8));
    }

    boolean processed() {
        return processed;
    }

    /** Every mounted file system df shows without operands. */
    void addAll() {
        // A class rather than a method reference: a VM's first lambda costs milliseconds.
        mounts.filter(options.all, new DfMounts.Wanted() {
            @Override
            public boolean test(DfMounts.Mount mount) {
                return !(mount.dummy && !options.all) && options.wanted(mount);
            }
        }, options.total);
        for (DfMounts.Mount mount : new ArrayList<>(mounts.mounts)) {
            add(new Row(mount.source, mount.directory, null, null, mount), true);
        }
    }

    /** The file system of an operand: mounted from it (a device node), or holding it. */
    void addEntry(byte[] name, PosixFacts facts) {
        if (DfCommand.isDevice(facts)) {
            DfMounts.DeviceMatch match = mounts.device(name);
            if (match.mount != null) {
                add(new Row(match.mount.source, match.mount.directory, name, null, match.mount),
                        false);
                return;
            }
            if (match.eclipsed) {
                reporter.failLine(DfCommand.PROGRAM, ": cannot access ",
                        Quote.of(new String(name, StandardCharsets.ISO_8859_1))
                                .getBytes(StandardCharsets.ISO_8859_1),
                        ": over-mounted by another device");
                return;
            }
        }
        DfMounts.Mount mount = mounts.point(name, facts.device(), reporter);
        if (mount != null) {
            add(new Row(mount.source, mount.directory, name, name, mount), false);
            return;
        }
        byte[] top = DfMounts.mountPointOf(name, facts);
        if (top != null) {
            add(new Row(null, top, name, null, null), false);
        }
    }

    /** What a row is made of, as GNU's get_dev takes it. */
    private static final class Row {
        final byte[] device;
        final byte[] mountPoint;
        final byte[] file;
        final byte[] statFile;
        final DfMounts.Mount mount;

        Row(byte[] device, byte[] mountPoint, byte[] file, byte[] statFile,
                DfMounts.Mount mount) {
            this.device = device;
            this.mountPoint = mountPoint;
            this.file = file;
            this.statFile = statFile != null ? statFile : mountPoint != null ? mountPoint
                    : device;
            this.mount = mount;
        }
    }

    private void add(Row row, boolean processAll) {
        DfMounts.Mount mount = row.mount;
        boolean listed = !processAll;
        if (mount != null && (mount.remote && options.local || mount.dummy && !options.all
                && !listed || !options.wanted(mount))) {
            return;
        }
        if (mount != null && (row.mountPoint.length == 0 || row.mountPoint[0] != '/')) {
            return;
        }
        String type = mount != null ? mount.type : null;
        IOException[] failure = new IOException[1];
        FileSpace space = DfCommand.space(row.statFile, failure);
        Figures figures;
        if (space == null) {
            int errno = DfCommand.errnoOf(failure[0]);
            if (!processAll || errno != EACCES && errno != ENOENT) {
                reporter.failLine(DfCommand.PROGRAM, ": ", DfCommand.quotef(row.statFile), ": ",
                        DfCommand.reason(failure[0]));
                return;
            }
            if (!options.all) {
                return;
            }
            type = "-";
            figures = null;
        } else {
            figures = Figures.of(space);
            if (processAll && options.all && overMounted(row, mount)) {
                type = "-";
                figures = null;
            }
        }
        if (figures != null && figures.counts[0] == 0 && !options.all && !listed) {
            return;
        }
        processed = true;
        byte[] device = row.device != null ? row.device : DASH;
        if (processAll && hasUuidSuffix(device)) {
            byte[] resolved = DfMounts.canonical(device);
            device = resolved != null ? resolved : device;
        }
        if (figures != null) {
            sum(figures.counts);
        }
        table.add(cells(device, type == null ? DASH : DfMounts.bytes(type), row.file,
                row.mountPoint, figures));
    }

    /** With -a: whether another device is mounted on the directory now (its figures are not
     * this entry's). */
    private boolean overMounted(Row row, DfMounts.Mount mount) {
        PosixFacts facts = DfMounts.facts(row.statFile);
        if (facts == null) {
            return false;
        }
        DfMounts.Mount now = mounts.forDevice(facts.device());
        return now != null && !Arrays.equals(now.source, row.device)
                && (!now.remote || mount == null || !mount.remote);
    }

    private void sum(long[] counts) {
        for (int i = 0; i < sums.length; i++) {
            sums[i] += counts[i];
        }
    }

    /** The row of --total, when asked for. */
    void addTotal() {
        if (!options.total) {
            return;
        }
        boolean source = options.fields.contains(DfTable.Field.SOURCE);
        table.add(cells(DfMounts.bytes("total"), DASH, null,
                DfMounts.bytes(source ? "-" : "total"), new Figures(sums.clone())));
    }

    private byte[][] cells(byte[] device, byte[] type, byte[] file, byte[] target,
            Figures figures) {
        List<DfTable.Field> fields = options.fields;
        byte[][] row = new byte[fields.size()][];
        for (int i = 0; i < row.length; i++) {
            switch (fields.get(i)) {
                case SOURCE:
                    row[i] = device;
                    break;
                case FSTYPE:
                    row[i] = type;
                    break;
                case FILE:
                    row[i] = file != null ? file : DASH;
                    break;
                case TARGET:
                    row[i] = target;
                    break;
                default:
                    row[i] = DfMounts.bytes(figures == null ? "-"
                            : figure(fields.get(i), figures.counts));
            }
        }
        return row;
    }

    /** A figure from the counts: bytes in all, free, available; inodes in all, free. */
    private String figure(DfTable.Field field, long[] counts) {
        BlockSize unit = options.unit;
        boolean inodes = field.kind == DfTable.Kind.INODES;
        BigInteger total = unsigned(counts[inodes ? 3 : 0]);
        BigInteger free = unsigned(counts[inodes ? 4 : 1]);
        BigInteger available = inodes ? free : signed(counts[2]);
        BigInteger used = total.subtract(free);
        switch (field) {
            case SIZE:
            case ITOTAL:
                return number(total, inodes, unit);
            case USED:
            case IUSED:
                return number(used, inodes, unit);
            case AVAIL:
            case IAVAIL:
                return number(available, inodes, unit);
            default:
                return percent(used, available);
        }
    }

    private static String number(BigInteger value, boolean inodes, BlockSize unit) {
        long to = inodes ? 1 : unit.bytes;
        String text = SizeFormat.readable(value.abs().longValue(), unit.opts, 1, to);
        return value.signum() < 0 ? "-" + text : text;
    }

    /** Used of what users may fill (used and available), rounded up; "-" of none. */
    private static String percent(BigInteger used, BigInteger available) {
        BigInteger base = used.add(available);
        if (base.signum() == 0) {
            return "-";
        }
        if (used.signum() >= 0 && base.signum() > 0) {
            BigInteger[] q = used.multiply(BigInteger.valueOf(100)).divideAndRemainder(base);
            return q[0].add(q[1].signum() != 0 ? BigInteger.ONE : BigInteger.ZERO) + "%";
        }
        double pct = used.doubleValue() * 100 / base.doubleValue();
        long whole = (long) pct;
        return (whole + (whole < pct ? 1 : 0)) + "%";
    }

    private static BigInteger unsigned(long n) {
        return new BigInteger(Long.toUnsignedString(n));
    }

    private static BigInteger signed(long n) {
        return BigInteger.valueOf(n);
    }

    /** Whether the name ends in what may be a 36-character UUID. */
    private static boolean hasUuidSuffix(byte[] name) {
        if (name.length <= 36) {
            return false;
        }
        for (int i = name.length - 36; i < name.length; i++) {
            if ("-0123456789abcdefABCDEF".indexOf(name[i]) < 0) {
                return false;
            }
        }
        return true;
    }
}
