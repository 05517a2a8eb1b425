package com.tarn.io.file.tool;

import com.tarn.io.file.FileSystemFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/**
 * {@code stat [OPTION]... FILE...}: the status of each file, or with {@code -f} of its file
 * system, in GNU's formats and with GNU's lines. A link is described itself; with {@code -L}
 * what it leads to, from one resolution.
 */
final class StatCommand implements Command {
    private static final String FORMAT = "-c";
    private static final String PRINTF = "--printf";
    private static final String DEREFERENCE = "-L";
    private static final String FILE_SYSTEM = "-f";
    private static final String TERSE = "-t";
    private static final String CACHED = "--cached";
    private static final String[] CACHED_MODES = {"default", "never", "always"};

    private static final String TERSE_FILE = "%n %s %b %f %u %g %D %i %h %t %T %X %Y %Z %W %o\n";
    private static final String TERSE_FILE_SYSTEM = "%n %i %l %t %s %S %b %f %a %c %d\n";
    private static final String FILE_SYSTEM_DEFAULT = "  File: \"%n\"\n"
            + "    ID: %-8i Namelen: %-7l Type: %T\n"
            + "Block size: %-10s Fundamental block size: %S\n"
            + "Blocks: Total: %-10b Free: %-10f Available: %a\n"
            + "Inodes: Total: %-10c Free: %d\n";
    private static final String FILE_START = "  File: %N\n"
            + "  Size: %-10s\tBlocks: %-10b IO Block: %-6o %F\n";
    private static final String FILE_DEVICE =
            "Device: %Hd,%Ld\tInode: %-10i  Links: %-5h Device type: %Hr,%Lr\n";
    private static final String FILE_OTHER = "Device: %Hd,%Ld\tInode: %-10i  Links: %h\n";
    private static final String FILE_END =
            "Access: (%04a/%10.10A)  Uid: (%5u/%8U)   Gid: (%5g/%8G)\n"
            + "Access: %x\nModify: %y\nChange: %z\n Birth: %w\n";

    @Override
    public String name() {
        return "stat";
    }

    @Override
    public String synopsis() {
        return "stat [OPTION]... FILE...";
    }

    @Override
    public String summary() {
        return "the status of each file, or of its file system";
    }

    @Override
    public String help() {
        return "Shows the status of each FILE as GNU's stat shows it; - is standard input. A\n"
                + "symbolic link is described itself, with its text after its name.\n"
                + "\n"
                + "  -L, --dereference     what a link leads to, from one resolution of it\n"
                + "  -f, --file-system     the status of the file system holding FILE\n"
                + "      --cached=MODE     taken (always, never, default): every status is\n"
                + "                        the kernel's\n"
                + "  -c, --format=FORMAT   FORMAT for each FILE, and a line break\n"
                + "      --printf=FORMAT   FORMAT with backslash escapes (\\n \\t \\NNN \\xHH), and\n"
                + "                        no line break of its own\n"
                + "  -t, --terse           the facts in one line\n"
                + "\n"
                + "FORMAT's directives take printf's flags, width and precision (%-10n, %04a):\n"
                + "  %a %A  mode in octal, as ls -l    %b %B  blocks, and their size (512)\n"
                + "  %d %D  device (%Hd,%Ld: major, minor), in hex   %f  raw mode in hex\n"
                + "  %F  type   %g %G  group id, name   %h  links   %i  inode   %m  mount point\n"
                + "  %n %N  name, quoted (-> text)     %o  I/O block size   %s  size\n"
                + "  %r %R  device type (%Hr,%Lr), in hex   %t %T  its major, minor in hex\n"
                + "  %u %U  owner id, name   %w %W  birth (- and 0: not known)\n"
                + "  %x %X  access   %y %Y  modification   %z %Z  status change (%.9Y: with\n"
                + "  nanoseconds)   %%  %\n"
                + "With -f: %a available blocks  %b blocks  %c files  %d free files  %f free\n"
                + "  blocks  %i id in hex  %l longest name  %n name  %s block size  %S fundamental\n"
                + "  block size  %t type in hex  %T type's name\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(OptionSpec.withValue(FORMAT, "--format"),
                OptionSpec.withValue(PRINTF), OptionSpec.flag(DEREFERENCE, "--dereference"),
                OptionSpec.flag(FILE_SYSTEM, "--file-system"), OptionSpec.flag(TERSE, "--terse"),
                OptionSpec.withValue(CACHED));
    }

    /** One run's settings. */
    private static final class Run {
        final Reporter reporter;
        boolean follow;
        boolean printf;
        String format;
        String deviceFormat;
        String end;
        /** Whether a format was given: its %N quotes names. */
        boolean quoted;

        Run(Reporter reporter) {
            this.reporter = reporter;
        }
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        String cached = args.value(CACHED);
        if (cached != null && !Arrays.asList(CACHED_MODES).contains(cached)) {
            throw new UsageException(name(), "invalid argument " + GnuText.locale(cached)
                    + " for '--cached'\nValid arguments are:\n  - 'default'\n  - 'never'\n"
                    + "  - 'always'");
        }
        List<Operand> files = args.operands(name(), 1, -1, "FILE...");
        Run run = new Run(reporter);
        run.follow = args.has(DEREFERENCE);
        boolean fileSystem = args.has(FILE_SYSTEM);
        boolean terse = args.has(TERSE);
        String given = args.lastOf(FORMAT, PRINTF);
        run.printf = PRINTF.equals(given);
        run.end = "";
        if (given != null) {
            // The format's own bytes are printed as given, as stat prints them.
            run.format = new String(args.valueOperand(given).bytes(),
                    StandardCharsets.ISO_8859_1);
            run.deviceFormat = run.format;
            run.end = run.printf ? "" : "\n";
            run.quoted = true;
            if (run.format.contains("%N")) {
                warnQuotingStyle(reporter);
            }
        } else if (fileSystem) {
            run.format = terse ? TERSE_FILE_SYSTEM : FILE_SYSTEM_DEFAULT;
        } else {
            run.format = terse ? TERSE_FILE : FILE_START + FILE_OTHER + FILE_END;
            run.deviceFormat = terse ? TERSE_FILE : FILE_START + FILE_DEVICE + FILE_END;
        }
        boolean ok = true;
        for (Operand file : files) {
            try {
                ok &= fileSystem ? fileSystem(run, file) : file(run, file);
            } catch (StatFormat.InvalidDirective e) {
                reporter.print(Operand.ofStored(e.before), "");
                reporter.failLine("stat: ", GnuText.locale(e.getMessage()),
                        ": invalid directive");
                return 1;
            }
        }
        return ok ? reporter.status() : 1;
    }

    private static void warnQuotingStyle(Reporter reporter) {
        String invalid = QuotingStyle.invalid();
        if (invalid != null) {
            reporter.warnLine("stat: ignoring invalid value of environment variable"
                    + " QUOTING_STYLE: " + GnuText.locale(invalid));
        }
    }

    /** One file's status in the format; false when it failed. */
    private static boolean file(Run run, Operand operand) {
        FileFacts facts;
        boolean standardInput = operand.bytes().length == 1 && operand.bytes()[0] == '-';
        try {
            // By the operand's exact bytes; with -L from one resolution.
            facts = standardInput ? FileFacts.ofStandardInput(run.reporter, run.quoted)
                    : FileFacts.of(operand, run.follow, run.reporter, run.quoted);
        } catch (IOException | IllegalArgumentException e) {
            if (standardInput) {
                run.reporter.failLine("stat: cannot stat standard input: " + GnuText.of(e));
            } else {
                run.reporter.failLine("stat: cannot statx ", GnuText.quoted(operand.bytes()),
                        ": " + GnuText.of(e));
            }
            return false;
        }
        return print(run, facts.isDevice() ? run.deviceFormat : run.format, facts);
    }

    /** One file system's status in the format; false when it failed. */
    private static boolean fileSystem(Run run, Operand operand) {
        byte[] name = operand.bytes();
        if (name.length == 1 && name[0] == '-') {
            run.reporter.failLine("stat: using ", GnuText.quoted(name), " to denote standard"
                    + " input does not work in file system mode");
            return false;
        }
        FileSystemFacts facts;
        try {
            if (operand.isEmpty()) {
                throw new SystemError("ENOENT");
            }
            facts = PosixFiles.fileSystem(operand.pathBytes());
        } catch (IOException | IllegalArgumentException e) {
            run.reporter.failLine("stat: cannot read file system information for ",
                    GnuText.quoted(name), ": " + GnuText.of(e));
            return false;
        }
        return print(run, run.format, StatFormat.fileSystem(name, facts));
    }

    private static boolean print(Run run, String format, StatFormat.Directives directives) {
        boolean[] ok = {true};
        byte[] text = StatFormat.format(format, run.printf, directives, run.reporter, ok);
        run.reporter.print(Operand.ofStored(text), run.end);
        return ok[0];
    }
}
