package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.List;

/** df's options as GNU reads them: in order, a later -h, -H, -k, -m or -B over an earlier. */
final class DfOptions {
    /** The columns' layout. */
    enum Mode {
        DEFAULT,
        HUMAN,
        INODES,
        POSIX,
        OUTPUT
    }

    /** A command line df refuses, in GNU's words; with "Try 'df --help'" for a usage error. */
    static final class Refusal extends Exception {
        private static final long serialVersionUID = 1L;
        final boolean usage;

        Refusal(String message, boolean usage) {
            super(message);
            this.usage = usage;
        }
    }

    boolean all;
    boolean local;
    boolean printType;
    boolean posix;
    boolean total;
    Mode mode = Mode.DEFAULT;
    BlockSize unit;
    final List<String> selected = new ArrayList<>();
    final List<String> excluded = new ArrayList<>();
    final List<DfTable.Field> fields = new ArrayList<>();

    private DfOptions() {}

    static DfOptions of(List<String[]> given) throws Refusal {
        DfOptions options = new DfOptions();
        for (String[] option : given) {
            options.take(option[0], option[1], option[2]);
        }
        options.settle();
        return options;
    }

    private void take(String key, String value, String spelled) throws Refusal {
        switch (key) {
            case "-a":
                all = true;
                break;
            case "-B":
                try {
                    unit = BlockSize.of(value);
                } catch (BlockSize.Invalid e) {
                    throw new Refusal(e.line(spelled, value), false);
                }
                break;
            case "-i":
                exclusive("-i", mode == Mode.OUTPUT);
                mode = Mode.INODES;
                break;
            case "-h":
                unit = new BlockSize(1, SizeFormat.AUTOSCALE | SizeFormat.SI
                        | SizeFormat.BASE_1024);
                break;
            case "-H":
                unit = new BlockSize(1, SizeFormat.AUTOSCALE | SizeFormat.SI);
                break;
            case "-k":
                unit = new BlockSize(1024, 0);
                break;
            case "-m":
                unit = new BlockSize(1024 * 1024, 0);
                break;
            case "-l":
                local = true;
                break;
            case "-T":
                exclusive("-T", mode == Mode.OUTPUT);
                printType = true;
                break;
            case "-P":
                exclusive("-P", mode == Mode.OUTPUT);
                posix = true;
                break;
            case "-t":
            case "-F":
                selected.add(value);
                break;
            case "-x":
                excluded.add(value);
                break;
            case DfCommand.OUTPUT:
                output(value);
                break;
            case "--total":
                total = true;
                break;
            default:
                // -v, --sync and --no-sync change nothing shown.
                break;
        }
    }

    private void output(String value) throws Refusal {
        exclusive("-i", mode == Mode.INODES);
        exclusive("-P", posix && mode == Mode.DEFAULT);
        exclusive("-T", printType);
        mode = Mode.OUTPUT;
        if (value != null) {
            addFields(value);
        }
    }

    private static void exclusive(String option, boolean clash) throws Refusal {
        if (clash) {
            throw new Refusal("options " + option + " and --output are mutually exclusive", true);
        }
    }

    private void addFields(String list) throws Refusal {
        for (String key : DfCommand.fieldsOf(list)) {
            DfTable.Field field = DfTable.Field.of(key);
            if (field == null) {
                throw new Refusal("option --output: field " + quote(key) + " unknown", true);
            }
            if (fields.contains(field)) {
                throw new Refusal("option --output: field " + quote(key)
                        + " used more than once", true);
            }
            fields.add(field);
        }
    }

    /** The block size and layout once every option is read, as GNU settles them. */
    private void settle() throws Refusal {
        if (unit == null) {
            unit = posix ? BlockSize.standard() : BlockSize.ofEnvironment();
        }
        if (mode != Mode.INODES && mode != Mode.OUTPUT) {
            mode = unit.human() ? Mode.HUMAN : posix ? Mode.POSIX : Mode.DEFAULT;
        }
        if (mode == Mode.OUTPUT && fields.isEmpty()) {
            addFields(null);
        } else if (mode != Mode.OUTPUT) {
            fields.add(DfTable.Field.SOURCE);
            if (printType) {
                fields.add(DfTable.Field.FSTYPE);
            }
            if (mode == Mode.INODES) {
                fields.add(DfTable.Field.ITOTAL);
                fields.add(DfTable.Field.IUSED);
                fields.add(DfTable.Field.IAVAIL);
                fields.add(DfTable.Field.IPCENT);
            } else {
                fields.add(DfTable.Field.SIZE);
                fields.add(DfTable.Field.USED);
                fields.add(DfTable.Field.AVAIL);
                fields.add(DfTable.Field.PCENT);
            }
            fields.add(DfTable.Field.TARGET);
        }
    }

    /**
     * A name quoted as GNU's quote() quotes it: in curved quotes in a UTF-8 locale, else in
     * apostrophes.
     */
    static String quote(String name) {
        return CodeSet.ofUser().equals(java.nio.charset.StandardCharsets.UTF_8)
                ? "\u2018" + name + "\u2019" : "'" + name + "'";
    }

    /** A type both -t and -x name, or null. */
    String selectedAndExcluded() {
        for (String type : selected) {
            if (excluded.contains(type)) {
                return type;
            }
        }
        return null;
    }

    /** Whether -l, -t and -x let the file system be shown. */
    boolean wanted(DfMounts.Mount mount) {
        return !(mount.remote && local) && (selected.isEmpty() || selected.contains(mount.type))
                && !excluded.contains(mount.type);
    }

    /** The caption of the field's column. */
    String caption(DfTable.Field field) {
        if (field == DfTable.Field.SIZE && (mode == Mode.DEFAULT
                || mode == Mode.OUTPUT && !unit.human())) {
            return unit.caption() + "-blocks";
        }
        if (field == DfTable.Field.SIZE && mode == Mode.POSIX) {
            return Long.toUnsignedString(unit.bytes) + "-blocks";
        }
        if (mode == Mode.HUMAN || mode == Mode.OUTPUT) {
            if (field == DfTable.Field.SIZE) {
                return "Size";
            }
            if (field == DfTable.Field.AVAIL) {
                return "Avail";
            }
        }
        if (mode == Mode.POSIX && field == DfTable.Field.PCENT) {
            return "Capacity";
        }
        return field.caption;
    }
}
