package com.tarn.io.file.tool;

import com.tarn.io.file.FileSpace;
import com.tarn.io.file.MountEntry;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFileType;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.SystemErrors;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * {@code df [OPTION]... [FILE]...}: the size, use and free space of file systems, as GNU's df
 * shows them, with its words for every error. Each row's figures come from one statfs, by the
 * mount point's (or the file's) exact bytes.
 */
final class DfCommand implements Command {
    /** The name df's lines begin with. */
    static final String PROGRAM = "df";
    static final String OUTPUT = "--output";
    private static final String ALL_FIELDS =
            "source,fstype,itotal,iused,iavail,ipcent,size,used,avail,pcent,file,target";

    @Override
    public String name() {
        return "df";
    }

    @Override
    public String synopsis() {
        return "df [OPTION]... [FILE]...";
    }

    @Override
    public String summary() {
        return "size, use and free space of file systems";
    }

    @Override
    public String help() {
        return "Shows the file system holding each FILE (the file system mounted from a device\n"
                + "node), or every mounted file system when none is given, as GNU's df: sizes\n"
                + "in 1K blocks by default, one row for each device, names as their bytes.\n"
                + "\n"
                + "  -a, --all             every file system: pseudo, duplicate, inaccessible\n"
                + "  -B, --block-size=SIZE  sizes in units of SIZE (-BM: in M with its letter)\n"
                + "  -h, --human-readable  sizes in powers of 1024 (1K 234M 2G)\n"
                + "  -H, --si              sizes in powers of 1000 (1.1k 234M 2G)\n"
                + "  -i, --inodes          inode counts in place of sizes\n"
                + "  -k                    like --block-size=1K\n"
                + "  -l, --local           local file systems only\n"
                + "      --no-sync         no sync before the figures are read (the default)\n"
                + "      --output[=FIELD_LIST]  the fields of FIELD_LIST, or all of them\n"
                + "  -P, --portability     POSIX's output format\n"
                + "      --sync            taken as GNU takes it; the figures are read as they are\n"
                + "  -t, --type=TYPE       file systems of type TYPE only (may be repeated)\n"
                + "  -T, --print-type      the type of each file system\n"
                + "  -x, --exclude-type=TYPE  not file systems of type TYPE (may be repeated)\n"
                + "  -v                    (ignored)\n"
                + "      --total           a last row of totals\n"
                + "\n"
                + "FIELD_LIST is a comma-separated list of source, fstype, itotal, iused, iavail,\n"
                + "ipcent, size, used, avail, pcent, file and target. SIZE is an integer with an\n"
                + "optional unit: K M G T P E Z Y (powers of 1024) or KB MB ... (of 1000).\n";
    }

    @Override
    public boolean gnuUsageLines() {
        return true;
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(
                OptionSpec.flag("-a", "--all"),
                OptionSpec.withValue("-B", "--block-size"),
                OptionSpec.flag("-i", "--inodes"),
                OptionSpec.flag("-h", "--human-readable"),
                OptionSpec.flag("-H", "--si"),
                OptionSpec.flag("-k"),
                OptionSpec.flag("-l", "--local"),
                OptionSpec.flag("-m"),
                OptionSpec.withOptionalValue(OUTPUT),
                OptionSpec.flag("-P", "--portability"),
                OptionSpec.flag("-T", "--print-type"),
                OptionSpec.flag("--sync"),
                OptionSpec.flag("--no-sync"),
                OptionSpec.flag("--total"),
                OptionSpec.withValue("-t", "--type"),
                OptionSpec.withValue("-F"),
                OptionSpec.flag("-v"),
                OptionSpec.withValue("-x", "--exclude-type"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) {
        DfOptions options;
        try {
            options = DfOptions.of(args.given());
        } catch (DfOptions.Refusal e) {
            reporter.failLine(PROGRAM, ": ", e.getMessage());
            if (e.usage) {
                reporter.failLine("Try '", PROGRAM, " --help' for more information.");
            }
            return 1;
        }
        String both = options.selectedAndExcluded();
        if (both != null) {
            reporter.failLine(PROGRAM, ": file system type ", DfOptions.quote(both),
                    " both selected and excluded");
            return 1;
        }
        List<Operand> operands = args.operands();
        PosixFacts[] stats = new PosixFacts[operands.size()];
        for (int i = 0; i < stats.length; i++) {
            stats[i] = stat(operands.get(i).pathBytes(), reporter);
        }
        DfMounts mounts = mountList(options, !operands.isEmpty(), reporter);
        if (mounts == null) {
            return 1;
        }
        DfRows rows = new DfRows(options, mounts, reporter);
        if (operands.isEmpty()) {
            rows.addAll();
        } else {
            for (int i = 0; i < stats.length; i++) {
                if (stats[i] != null) {
                    rows.addEntry(operands.get(i).pathBytes(), stats[i]);
                }
            }
        }
        if (rows.processed()) {
            rows.addTotal();
            reporter.write(rows.table.bytes());
        } else if (reporter.status() == 0) {
            reporter.failLine(PROGRAM, ": no file systems processed");
        }
        return reporter.status();
    }

    /**
     * The mount list; null after GNU's line where df cannot go on without one (no operand, or
     * -a, -l, -t or -x), else an empty list after its warning.
     */
    private static DfMounts mountList(DfOptions options, boolean operands, Reporter reporter) {
        List<MountEntry> entries;
        String why;
        try {
            entries = PosixFiles.mounts();
            why = entries.isEmpty() ? "" : null;
        } catch (IOException e) {
            entries = Collections.emptyList();
            why = ": " + reason(e);
        }
        if (why != null) {
            if (!operands || options.all || options.local || !options.selected.isEmpty()
                    || !options.excluded.isEmpty()) {
                reporter.failLine(PROGRAM, ": cannot read table of mounted file systems", why);
                return null;
            }
            reporter.warnLine(PROGRAM, ": Warning: cannot read table of mounted file systems",
                    why);
        }
        return new DfMounts(entries);
    }

    /** The status of an operand, following its links, or null after GNU's line. */
    private static PosixFacts stat(byte[] name, Reporter reporter) {
        byte[] resolved = DfMounts.canonical(name);
        try {
            if (resolved != null) {
                return PosixFiles.facts(resolved);
            }
            // A missing or dangling name: the error of its first missing part.
            PosixFacts facts = PosixFiles.facts(name);
            if (facts.type() != PosixFileType.SYMBOLIC_LINK) {
                return facts;
            }
            reporter.failLine(PROGRAM, ": ", quotef(name), ": ",
                    SystemErrors.description(SystemErrors.number("ENOENT")));
        } catch (IOException e) {
            reporter.failLine(PROGRAM, ": ", quotef(name), ": ", reason(e));
        }
        return null;
    }

    /** The errno of the library's exception, or 0. */
    static int errnoOf(IOException e) {
        return e instanceof PosixException ? ((PosixException) e).errno() : 0;
    }

    /** The C library's text for the failure, as GNU's lines give it. */
    static String reason(IOException e) {
        int errno = errnoOf(e);
        String text = errno != 0 ? SystemErrors.description(errno) : null;
        if (text != null) {
            return text;
        }
        String message = ErrorMessage.of(e);
        int name = message.lastIndexOf(" (E");
        return name > 0 && message.endsWith(")") ? message.substring(0, name) : message;
    }

    /**
     * A name in a message as GNU's quotef writes it: as it is where a shell would take it so
     * (and it holds no colon), else in apostrophes, an apostrophe inside as {@code '\''}.
     */
    static byte[] quotef(byte[] name) {
        boolean plain = name.length > 0;
        for (byte b : name) {
            plain &= b >= 'a' && b <= 'z' || b >= 'A' && b <= 'Z' || b >= '0' && b <= '9'
                    || "_%+,./=@^-".indexOf(b) >= 0 || b < 0;
        }
        return plain ? name : Quote.of(new String(name, StandardCharsets.ISO_8859_1))
                .getBytes(StandardCharsets.ISO_8859_1);
    }

    /** Whether the file is a device node, whose mounted file system df shows. */
    static boolean isDevice(PosixFacts facts) {
        return facts.type() == PosixFileType.BLOCK_DEVICE
                || facts.type() == PosixFileType.CHARACTER_DEVICE;
    }

    /** The space of a file system by the bytes of a name on it; null with the exception. */
    static FileSpace space(byte[] name, IOException[] failure) {
        try {
            return PosixFiles.space(name);
        } catch (IOException e) {
            failure[0] = e;
            return null;
        } catch (IllegalArgumentException e) {
            failure[0] = new IOException(e.getMessage());
            return null;
        }
    }

    static List<String> fieldsOf(String list) {
        return new ArrayList<>(Arrays.asList((list == null ? ALL_FIELDS : list).split(",", -1)));
    }
}
