package com.tarn.io.file.tool;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixTarget;
import java.io.IOException;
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
                + "A symbolic link named as PATH is followed, as GNU's chmod follows it: resolved\n"
                + "once, and what it reached changed through the descriptor that holds it.\n";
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
            mode = referenceMode(args.valueOperand(REFERENCE), reporter);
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
        GnuLines lines = new GnuLines(name(), reporter, options.silent);
        boolean recursive = args.has(RECURSIVE);
        boolean preserveRoot = preservesRoot(args);
        for (Operand operand : pathOperands) {
            // A link named here is followed, as GNU's chmod follows it: resolved once, the
            // file it reached held and changed through that descriptor.
            try (PosixTarget held = hold(operand, lines)) {
                if (held == null) {
                    continue;
                }
                if (!recursive || !held.facts().isDirectory()) {
                    change(operand, held, mode, options, lines);
                } else {
                    // --preserve-root looks at the held start itself, before the walk
                    // changes anything of it.
                    Tree.Start start = Tree.Start.held(operand, held);
                    if (preserveRoot && Tree.refusesHeldRoot(name(), start, lines)) {
                        continue;
                    }
                    // A directory first, so that a mode that lets it be read does so in time.
                    Tree.walk(start, recursiveChange(mode, options, false), false,
                            new RecursiveLines(operand, mode, options, false, lines), lines,
                            null);
                }
            }
        }
        return reporter.status();
    }

    /**
     * The file the operand reaches, a final link followed, or null after its line: GNU's
     * "cannot operate on dangling symlink" for a link that reaches nothing.
     */
    private static PosixTarget hold(Operand operand, GnuLines lines) {
        try {
            return PosixTarget.hold(operand.pathBytes());
        } catch (IOException | IllegalArgumentException e) {
            if (isLink(operand) && !(e instanceof java.nio.file.FileSystemLoopException)
                    && e instanceof java.nio.file.NoSuchFileException) {
                lines.fail("cannot operate on dangling symlink ", operand.bytes(), "");
            } else {
                lines.fail("cannot access ", operand.bytes(), e);
            }
            return null;
        }
    }

    /** Whether the operand names a symbolic link itself. */
    static boolean isLink(Operand operand) {
        try {
            return PosixFiles.facts(operand.pathBytes()).isSymbolicLink();
        } catch (IOException | IllegalArgumentException e) {
            return false;
        }
    }

    /** Whether -R keeps off /: the default, unlike GNU chmod's, unless --no-preserve-root. */
    static boolean preservesRoot(CommandArguments args) {
        return !args.has(NO_PRESERVE_ROOT) || args.has(PRESERVE_ROOT);
    }

    /** RFILE's mode as an octal MODE; a link's target's, as chmod reads it. */
    private ModeExpression referenceMode(Operand reference, Reporter reporter) {
        try (PosixTarget held = PosixTarget.hold(reference.pathBytes())) {
            // Five digits: all twelve bits, a directory's set-id bits too.
            return ModeExpression.parse(String.format("%05o",
                    held.facts().mode() & ModeFormat.ALL));
        } catch (IOException | IllegalArgumentException e) {
            new GnuLines(name(), reporter, false).fail("failed to get attributes of ",
                    reference.bytes(), e);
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
    private static void told(byte[] path, int current, int target, ModeExpression mode,
            boolean directory, Options options, GnuLines lines) {
        if (target != current && (options.changes || options.verbose)) {
            lines.told("mode of ", GnuLines.name(path), " changed from " + described(current)
                    + " to " + described(target));
        } else if (target == current && options.verbose) {
            lines.told("mode of ", GnuLines.name(path), " retained as " + described(target));
        }
        if (options.diagnoseUmask) {
            int naive = mode.apply(current, directory, 0);
            if ((target & ~naive) != 0) {
                // Not silenced by -f, as with chmod.
                lines.failAlways(GnuLines.name(path), ": new permissions are "
                        + ModeFormat.symbolic(target) + ", not " + ModeFormat.symbolic(naive));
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
        private final GnuLines lines;

        RecursiveLines(Operand operand, ModeExpression mode, Options options,
                boolean directories, GnuLines lines) {
            this.operand = operand;
            this.mode = mode;
            this.options = options;
            this.directories = directories;
            this.lines = lines;
        }

        @Override
        public void visit(Tree.Shown shown, PosixEntry entry, boolean top,
                IOException failure) {
            if (entry == null) {
                // A start that cannot be read.
                lines.fail("cannot access ", operand.bytes(), "");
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
            changed(shown, entry, why, mode, options, lines);
        }
    }

    /**
     * The lines for one entry of a walk: its mode as the walk read it, the new one written
     * (or not, after failure) relative to its directory, never through a link. A link below
     * the start is passed over, as GNU's chmod passes it over.
     */
    private static void changed(Tree.Shown shown, PosixEntry entry, IOException failure,
            ModeExpression mode, Options options, GnuLines lines) {
        PosixFacts facts = entry.facts();
        if (facts.isSymbolicLink()) {
            if (options.verbose) {
                lines.told("neither symbolic link ", GnuLines.name(shown.bytesOf(entry)),
                        " nor referent has been changed");
            }
            return;
        }
        int current = facts.mode() & ModeFormat.ALL;
        boolean directory = facts.isDirectory();
        int target = mode.apply(current, directory, options.umask);
        if (failure != null) {
            failed(shown.bytesOf(entry), current, target, failure, options, lines);
            return;
        }
        if (options.changes || options.verbose || options.diagnoseUmask) {
            told(shown.bytesOf(entry), current, target, mode, directory, options, lines);
        }
    }

    private static void failed(byte[] path, int current, int target, IOException failure,
            Options options, GnuLines lines) {
        lines.fail("changing permissions of ", path, failure);
        if (options.verbose) {
            lines.told("failed to change mode of ", GnuLines.name(path), " from "
                    + described(current) + " to " + described(target));
        }
    }

    /**
     * The change of the file an operand reached, held: its mode as read through the
     * descriptor, the new one written on it.
     */
    private static void change(Operand operand, PosixTarget held, ModeExpression mode,
            Options options, GnuLines lines) {
        int current = held.facts().mode() & ModeFormat.ALL;
        boolean directory = held.facts().isDirectory();
        int target = mode.apply(current, directory, options.umask);
        try {
            held.setMode(target);
        } catch (IOException e) {
            failed(operand.bytes(), current, target, e, options, lines);
            return;
        }
        told(operand.bytes(), current, target, mode, directory, options, lines);
    }

    private static String described(int mode) {
        return ModeFormat.octal(mode) + " (" + ModeFormat.symbolic(mode) + ")";
    }
}
