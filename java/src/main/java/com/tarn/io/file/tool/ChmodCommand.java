package com.tarn.io.file.tool;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;

/** {@code chmod [OPTION]... MODE PATH...}: changes the mode bits of each path. */
final class ChmodCommand implements Command {
    private static final String CHANGES = "-c";
    private static final String SILENT = "-f";
    private static final String VERBOSE = "-v";
    private static final String REFERENCE = "--reference";
    static final String RECURSIVE = "-R";
    static final String PRESERVE_ROOT = "--preserve-root";
    static final String NO_PRESERVE_ROOT = "--no-preserve-root";
    /** The letters after {@code -} that make an argument a MODE, as in {@code -w}. */
    private static final String MODE_LETTERS = "rwxXstugoa,+=01234567";

    @Override
    public String name() {
        return "chmod";
    }

    @Override
    public String synopsis() {
        return "chmod [OPTION]... MODE PATH...";
    }

    @Override
    public String summary() {
        return "change the mode, octal (4755) or symbolic (u+s,a+X)";
    }

    @Override
    public String help() {
        return "Changes the mode of each PATH, as GNU chmod does. MODE is octal or symbolic:\n"
                + "\n"
                + "  750, 4755       octal: sets all twelve bits, so 750 also clears the set-id\n"
                + "                  and sticky bits; a directory keeps its set-id bits unless\n"
                + "                  the number sets them or has five digits (00750)\n"
                + "  u=rwx,g=rx,o=   symbolic: clauses [ugoa]*[+-=][rwxXst]*, comma-separated and\n"
                + "                  applied in order; =u, =g, =o copy a class's permissions\n"
                + "  u+s  g+s  +t    set-uid, set-gid, sticky\n"
                + "  a+X             execute for directories and for files with an execute bit\n"
                + "  =644  +111      an octal number after the operator, with no class letter\n"
                + "  g-w  a+x  -w    no class letter means a, but bits of the umask stay as they\n"
                + "                  are; a MODE given as an option (-w) says so when the umask\n"
                + "                  kept a bit from changing\n"
                + "\n"
                + "  -c, --changes         tell each change made\n"
                + "  -f, --silent, --quiet leave out most error lines (the exit status tells)\n"
                + "  -v, --verbose         tell each path, changed or not\n"
                + "  --reference=RFILE     RFILE's mode (its target's, for a link) for MODE\n"
                + "  -R, --recursive       each directory's tree too; a symbolic link below a\n"
                + "                        PATH is passed over, never followed\n"
                + "  --no-preserve-root    allow -R on / (refused by default)\n"
                + "\n"
                + "The library never changes a symbolic link's mode nor follows the link: a link\n"
                + "is reported as an error and left alone.\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(
                OptionSpec.flag(CHANGES, "--changes"),
                OptionSpec.flag(SILENT, "--silent", "--quiet"),
                OptionSpec.flag(VERBOSE, "--verbose"),
                OptionSpec.withValue(REFERENCE),
                OptionSpec.flag(RECURSIVE, "--recursive"),
                OptionSpec.flag(PRESERVE_ROOT),
                OptionSpec.flag(NO_PRESERVE_ROOT));
    }

    /** A MODE may start with a minus, as in {@code -w}, and is then taken as GNU takes it. */
    @Override
    public boolean isDashOperand(String arg) {
        return arg.length() > 1 && arg.charAt(0) == '-' && arg.charAt(1) != '-'
                && MODE_LETTERS.indexOf(arg.charAt(1)) >= 0;
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        // Modes given as options (-w -x) join into one, and every operand is then a path.
        List<String> dashModes = args.dashOperands();
        String reference = args.value(REFERENCE);
        boolean modeFromOperand = dashModes.isEmpty() && reference == null;
        List<Operand> operands = args.operands(name(), modeFromOperand ? 2 : 1, -1,
                modeFromOperand ? "MODE PATH..." : "PATH...");
        String modeText = modeFromOperand ? operands.get(0).text() : String.join(",", dashModes);
        List<Operand> pathOperands = modeFromOperand ? operands.subList(1, operands.size())
                : operands;
        ModeExpression mode;
        if (reference != null) {
            mode = referenceMode(reference, reporter);
            if (mode == null) {
                return reporter.status();
            }
        } else {
            try {
                mode = ModeExpression.parse(modeText);
            } catch (IllegalArgumentException e) {
                throw new UsageException(name(), "invalid mode '" + modeText + "': "
                        + e.getMessage());
            }
        }
        Options options = new Options(args.has(CHANGES), args.has(VERBOSE), args.has(SILENT),
                !dashModes.isEmpty() && reference == null, ProcessUmask.get());
        boolean recursive = args.has(RECURSIVE);
        boolean preserveRoot = preservesRoot(args);
        for (Operand operand : args.names(pathOperands, reporter)) {
            if (!recursive) {
                change(operand, mode, options, reporter);
            } else {
                // A directory first, so that a mode that lets it be read does so in time.
                Tree.walk(operand, recursiveChange(mode, options, preserveRoot), false,
                        new RecursiveLines(operand, mode, options, preserveRoot, reporter),
                        reporter, options.silent, preserveRoot ? name() : null);
            }
        }
        return reporter.status();
    }

    /** Whether -R keeps off /: the default, unlike GNU chmod's, unless --no-preserve-root. */
    static boolean preservesRoot(CommandArguments args) {
        return !args.has(NO_PRESERVE_ROOT) || args.has(PRESERVE_ROOT);
    }

    /** RFILE's mode as an octal MODE; a link's target's, as chmod reads it. */
    private ModeExpression referenceMode(String reference, Reporter reporter) {
        try {
            int bits = (Integer) Files.getAttribute(Paths.get(reference), "unix:mode")
                    & ModeFormat.ALL;
            // Five digits: all twelve bits, a directory's set-id bits too.
            return ModeExpression.parse(String.format("%05o", bits));
        } catch (IOException | IllegalArgumentException | UnsupportedOperationException e) {
            reporter.fail(name(), "failed to get attributes of " + Quote.of(reference) + ": "
                    + (e.getMessage() != null ? e.getMessage() : e.toString()));
            return null;
        }
    }

    /** How a run tells what it did, and the umask that clauses without a class letter keep. */
    private static final class Options {
        final boolean changes;
        final boolean verbose;
        final boolean silent;
        final boolean diagnoseUmask;
        final int umask;

        Options(boolean changes, boolean verbose, boolean silent, boolean diagnoseUmask,
                int umask) {
            this.changes = changes;
            this.verbose = verbose;
            this.silent = silent;
            this.diagnoseUmask = diagnoseUmask;
            this.umask = umask;
        }
    }

    /** The lines of -c and -v, and the umask's note, after a change. */
    private static void told(String path, int current, int target, ModeExpression mode,
            boolean directory, Options options, Reporter reporter) {
        if (target != current && (options.changes || options.verbose)) {
            reporter.println("mode of " + Quote.of(path) + " changed from " + described(current)
                    + " to " + described(target));
        } else if (target == current && options.verbose) {
            reporter.println("mode of " + Quote.of(path) + " retained as " + described(target));
        }
        if (options.diagnoseUmask) {
            int naive = mode.apply(current, directory, 0);
            if ((target & ~naive) != 0) {
                // Not silenced by -f, as with chmod.
                reporter.fail(path, "new permissions are " + ModeFormat.symbolic(target)
                        + ", not " + ModeFormat.symbolic(naive));
            }
        }
    }

    /**
     * The change of -R: each entry's new mode from the mode the walk read, written by the
     * library relative to its directory, never through a link; every entry told when a line
     * may be due for it. With --preserve-root the walk leaves each directory's mode as it is
     * and {@link RecursiveLines} writes it when the directory is told of, before its entries
     * are read: so the start is told of, and compared with /, before any change.
     */
    private static PosixChange recursiveChange(ModeExpression mode, Options options,
            boolean directoriesByVisitor) {
        PosixChange change = PosixChange.mode(new PosixChange.ModeRule() {
            @Override
            public int newMode(int current, boolean directory) {
                return directory && directoriesByVisitor ? current
                        : mode.apply(current, directory, options.umask);
            }
        });
        return options.changes || options.verbose || options.diagnoseUmask
                ? change.visitingEveryEntry() : change;
    }

    /** The lines of -R for each entry the walk tells of. */
    private static final class RecursiveLines implements Tree.Visitor {
        private final Operand operand;
        private final ModeExpression mode;
        private final Options options;
        /** Whether the walk left the directories' modes to this visitor. */
        private final boolean directories;
        private final Reporter reporter;

        RecursiveLines(Operand operand, ModeExpression mode, Options options,
                boolean directories, Reporter reporter) {
            this.operand = operand;
            this.mode = mode;
            this.options = options;
            this.directories = directories;
            this.reporter = reporter;
        }

        @Override
        public void visit(Tree.Shown shown, PosixEntry entry, boolean top,
                IOException failure) {
            if (entry == null) {
                // A start that cannot be read: its own change tells why.
                change(operand, mode, options, reporter);
                return;
            }
            IOException why = failure;
            if (why == null && directories && entry.isDirectory()) {
                // Relative to the directory that holds it, the entry the walk read.
                try {
                    entry.setMode(mode.apply(entry.facts().mode() & ModeFormat.ALL, true,
                            options.umask));
                } catch (IOException e) {
                    why = e;
                }
            }
            changed(shown, entry, top, why, mode, options, reporter);
        }
    }

    /**
     * The lines for one entry of a walk: its mode as the walk read it, the new one written
     * (or not, after failure) relative to its directory, never through a link.
     */
    private static void changed(Tree.Shown shown, PosixEntry entry, boolean top,
            IOException failure, ModeExpression mode, Options options, Reporter reporter) {
        PosixFacts facts = entry.facts();
        if (facts.isSymbolicLink()) {
            String path = shown.of(entry);
            if (options.verbose) {
                reporter.println("neither symbolic link " + Quote.of(path)
                        + " nor referent has been changed");
            }
            if (top) {
                failUnlessSilent(reporter, options, path,
                        "is a symbolic link; its mode is left unchanged");
            }
            return;
        }
        int current = facts.mode() & ModeFormat.ALL;
        boolean directory = facts.isDirectory();
        int target = mode.apply(current, directory, options.umask);
        if (failure != null) {
            String path = shown.of(entry);
            if (options.verbose) {
                reporter.println("failed to change mode of " + Quote.of(path) + " from "
                        + described(current) + " to " + described(target));
            }
            failUnlessSilent(reporter, options, path, ErrorMessage.of(failure));
            return;
        }
        if (options.changes || options.verbose || options.diagnoseUmask) {
            told(shown.of(entry), current, target, mode, directory, options, reporter);
        }
    }

    /**
     * The change of a path by the exact bytes of its operand: one status read, one
     * {@code fchmodat2} of all twelve bits that never follows a link; error lines name the
     * bytes.
     */
    private static void change(Operand operand, ModeExpression mode, Options options,
            Reporter reporter) {
        byte[] bytes = operand.pathBytes();
        String shown = operand.text();
        PosixFacts facts;
        try {
            facts = PosixFiles.facts(bytes);
        } catch (IOException e) {
            failUnlessSilent(reporter, options, operand, ErrorMessage.of(e));
            return;
        }
        if (facts.isSymbolicLink()) {
            if (options.verbose) {
                reporter.println("neither symbolic link " + Quote.of(shown)
                        + " nor referent has been changed");
            }
            failUnlessSilent(reporter, options, operand,
                    "is a symbolic link; its mode is left unchanged");
            return;
        }
        int current = facts.mode() & ModeFormat.ALL;
        boolean directory = facts.isDirectory();
        int target = mode.apply(current, directory, options.umask);
        try {
            PosixFiles.setMode(bytes, target);
        } catch (IOException e) {
            if (options.verbose) {
                reporter.println("failed to change mode of " + Quote.of(shown) + " from "
                        + described(current) + " to " + described(target));
            }
            failUnlessSilent(reporter, options, operand, ErrorMessage.of(e));
            return;
        }
        told(shown, current, target, mode, directory, options, reporter);
    }

    private static String described(int mode) {
        return ModeFormat.octal(mode) + " (" + ModeFormat.symbolic(mode) + ")";
    }

    private static void failUnlessSilent(Reporter reporter, Options options, Operand path,
            String message) {
        if (options.silent) {
            reporter.failQuietly();
        } else {
            reporter.fail(path, message);
        }
    }

    private static void failUnlessSilent(Reporter reporter, Options options, String path,
            String message) {
        if (options.silent) {
            reporter.failQuietly();
        } else {
            reporter.fail(path, message);
        }
    }
}
