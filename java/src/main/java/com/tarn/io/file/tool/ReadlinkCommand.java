package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;

/** {@code readlink [OPTION]... PATH...}: prints the text of each symbolic link. */
final class ReadlinkCommand implements Command {
    private static final String CANONICALIZE = "-f";
    private static final String EXISTING = "-e";
    private static final String MISSING = "-m";
    private static final String NO_NEWLINE = "-n";
    private static final String ZERO = "-z";
    private static final String QUIET = "-q";
    private static final String VERBOSE = "-v";

    @Override
    public String name() {
        return "readlink";
    }

    @Override
    public String synopsis() {
        return "readlink [OPTION]... PATH...";
    }

    @Override
    public String summary() {
        return "print the text of each symbolic link, or its resolved name";
    }

    @Override
    public String help() {
        return "Prints the text stored in each symbolic link PATH, one a line, exactly as stored:\n"
                + "relative texts stay relative and a missing target does not matter. A PATH that\n"
                + "is no symbolic link fails (EINVAL), silently unless -v, as GNU's readlink.\n"
                + "\n"
                + "  -f, --canonicalize           the absolute name with every link, . and ..\n"
                + "                               resolved; all but the last component must exist\n"
                + "  -e, --canonicalize-existing  the same; every component must exist\n"
                + "  -m, --canonicalize-missing   the same; no component need exist\n"
                + "  -n, --no-newline             no line break after a single PATH\n"
                + "  -z, --zero                   end each name with a zero byte, not a line break\n"
                + "  -q, -s, --quiet, --silent    no error lines (the default: the exit status\n"
                + "                               tells)\n"
                + "  -v, --verbose                a line for each PATH that fails\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(
                OptionSpec.flag(CANONICALIZE, "--canonicalize"),
                OptionSpec.flag(EXISTING, "--canonicalize-existing"),
                OptionSpec.flag(MISSING, "--canonicalize-missing"),
                OptionSpec.flag(NO_NEWLINE, "--no-newline"),
                OptionSpec.flag(ZERO, "--zero"),
                OptionSpec.flag(QUIET, "-s", "--quiet", "--silent"),
                OptionSpec.flag(VERBOSE, "--verbose"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> paths = args.operands(name(), 1, -1, "PATH...");
        // Of -e, -f and -m, and of -q and -v, the last one given counts, as with GNU's.
        String last = args.lastOf(MISSING, EXISTING, CANONICALIZE);
        Canonical.Mode mode = MISSING.equals(last) ? Canonical.Mode.MISSING
                : EXISTING.equals(last) ? Canonical.Mode.EXISTING
                : CANONICALIZE.equals(last) ? Canonical.Mode.ALL_BUT_LAST : null;
        // Silent unless -v, as GNU's readlink.
        boolean quiet = !VERBOSE.equals(args.lastOf(QUIET, VERBOSE));
        boolean noNewline = args.has(NO_NEWLINE);
        if (noNewline && paths.size() > 1) {
            reporter.warnLine("readlink: ignoring --no-newline with multiple arguments");
            noNewline = false;
        }
        String end = noNewline ? "" : args.has(ZERO) ? "\0" : "\n";
        for (Operand path : paths) {
            // The link's text and the canonical path are read with the name's bytes.
            try {
                byte[] value = mode != null ? Canonical.of(canonicalizable(path), mode)
                        : PosixFiles.readSymbolicLink(nonEmpty(path));
                reporter.print(Operand.ofStored(value), end);
            } catch (Canonical.Failure e) {
                fail(reporter, quiet, path, e.failure());
            } catch (IOException | IllegalArgumentException e) {
                fail(reporter, quiet, path, e);
            }
        }
        return reporter.status();
    }

    /**
     * The bytes to resolve: a relative name in a working directory that was removed has no
     * absolute name to start from, and fails as GNU's getcwd fails there (ENOENT).
     */
    private static byte[] canonicalizable(Operand path) throws IOException {
        byte[] bytes = path.bytes();
        if (bytes.length > 0 && bytes[0] != '/' && workingDirectoryRemoved()) {
            throw new SystemError("ENOENT");
        }
        return path.pathBytes();
    }

    private static boolean workingDirectoryRemoved() {
        if (System.getProperty(Operand.GONE_DIRECTORY_PROPERTY) != null) {
            return true;
        }
        try {
            return PosixFiles.factsFollowingLinks("/proc/self/cwd".getBytes(
                    java.nio.charset.StandardCharsets.US_ASCII)).linkCount() == 0;
        } catch (IOException e) {
            return false;
        }
    }

    private static byte[] nonEmpty(Operand path) throws IOException {
        if (path.isEmpty()) {
            throw new SystemError("ENOENT");
        }
        return path.pathBytes();
    }

    private static void fail(Reporter reporter, boolean quiet, Operand path, Exception e) {
        if (quiet) {
            reporter.failQuietly();
        } else {
            reporter.failLine("readlink: ", GnuText.bare(path.bytes()), ": " + GnuText.of(e));
        }
    }
}
