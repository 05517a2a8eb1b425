package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * {@code ln [OPTION]... TARGET [LINK]}, {@code ln TARGET... DIRECTORY}, {@code ln -t DIRECTORY
 * TARGET...}: makes symbolic links.
 */
final class LnCommand implements Command {

    private static final String SYMBOLIC = "-s";
    private static final String FORCE = "-f";
    private static final String NO_TARGET_DIRECTORY = "-T";
    private static final String TARGET_DIRECTORY = "-t";
    private static final String RELATIVE = "-r";
    private static final String NO_DEREFERENCE = "-n";
    private static final String VERBOSE = "-v";
    /** The working directory as GNU's lines name it, for a link made there. */
    private static final String DOT_SLASH = "./";

    @Override
    public String name() {
        return "ln";
    }

    @Override
    public String synopsis() {
        return "ln [OPTION]... TARGET [LINK]";
    }

    @Override
    public String summary() {
        return "make symbolic links with the text TARGET";
    }

    @Override
    public String help() {
        return "  or:  orvane ln [OPTION]... TARGET... DIR\n"
                + "  or:  orvane ln [OPTION]... -t DIR TARGET...\n"
                + "\n"
                + "Makes the symbolic link LINK whose text is TARGET, exactly as given; TARGET need\n"
                + "not exist. Links are always symbolic (-s is taken and changes nothing). When\n"
                + "LINK is a directory, or a link to one, or LINK is left out (the current\n"
                + "directory), the link is made in it under TARGET's last name; with several\n"
                + "TARGETs the last operand must be that directory. Something that already\n"
                + "stands at a link's name is left as it is and reported (EEXIST), unless -f.\n"
                + "\n"
                + "  -f, --force                 remove what stands at a link's name first (not a\n"
                + "                              directory)\n"
                + "  -n, --no-dereference        take a LINK that is a link to a directory as a\n"
                + "                              name, not as the directory\n"
                + "  -r, --relative              store TARGET relative to the link's directory\n"
                + "  -t, --target-directory=DIR  make the links in DIR\n"
                + "  -T, --no-target-directory   LINK is always the link's name\n"
                + "  -v, --verbose               tell each link made: 'LINK' -> 'TARGET'\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(
                OptionSpec.flag(SYMBOLIC, "--symbolic"),
                OptionSpec.flag(FORCE, "--force"),
                OptionSpec.flag(NO_TARGET_DIRECTORY, "--no-target-directory"),
                OptionSpec.withValue(TARGET_DIRECTORY, "--target-directory"),
                OptionSpec.flag(RELATIVE, "--relative"),
                OptionSpec.flag(NO_DEREFERENCE, "--no-dereference"),
                OptionSpec.flag(VERBOSE, "--verbose"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        boolean noDirectory = args.has(NO_TARGET_DIRECTORY);
        boolean noDereference = args.has(NO_DEREFERENCE) || noDirectory;
        Operand directory = args.valueOperand(TARGET_DIRECTORY);
        if (directory != null && noDirectory) {
            throw new UsageException(name(), "cannot combine --target-directory and"
                    + " --no-target-directory");
        }
        // Every form, each name and text taken as its bytes.
        List<Operand> operands = args.operands();
        if (directory != null) {
            args.operands(name(), 1, -1, "TARGET...");
            if (directory.isEmpty()) {
                reporter.fail(name(), "failed to access '': " + CommandArguments.noSuchFile());
                return reporter.status();
            }
            if (!isDirectory(directory.pathBytes(), false)) {
                reporter.fail(directory, "target is not a directory: " + Errnos.reason("ENOTDIR"));
                return reporter.status();
            }
            linkAll(operands, directory, args, reporter);
            return reporter.status();
        }
        if (noDirectory) {
            args.operands(name(), 2, 2, "TARGET LINK");
            return link(operands.get(0), operands.get(1), args, reporter);
        }
        args.operands(name(), 1, -1, "TARGET [LINK]");
        if (operands.size() == 1) {
            // In the working directory, under the target's last name.
            Operand target = operands.get(0);
            return target.isEmpty() ? failedEmpty(DOT_SLASH, true, reporter)
                    : link(target, Operand.ofStored(lastName(target.bytes())), args, reporter);
        }
        Operand first = operands.get(0);
        Operand last = operands.get(operands.size() - 1);
        if (operands.size() == 2 && (last.isEmpty() || first.isEmpty() && !args.has(RELATIVE))) {
            // GNU's first try, the link at LINK itself, fails at once (ENOENT): LINK is never
            // looked at as a directory.
            return link(first, last, args, reporter);
        }
        if (last.isEmpty()) {
            reporter.fail(name(), "target '': " + CommandArguments.noSuchFile());
            return reporter.status();
        }
        boolean lastIsDirectory = isDirectory(last.pathBytes(), noDereference);
        if (operands.size() == 2 && !lastIsDirectory) {
            return link(first, last, args, reporter);
        }
        if (!lastIsDirectory) {
            throw new UsageException(name(), "target '" + last.text() + "' is not a directory");
        }
        linkAll(operands.subList(0, operands.size() - 1), last, args, reporter);
        return reporter.status();
    }

    /** A link in the directory dir for each target, under the target's last name. */
    private void linkAll(List<Operand> targets, Operand directory, CommandArguments args,
            Reporter reporter) {
        byte[] dir = directory.bytes();
        boolean slash = dir[dir.length - 1] == '/';
        for (Operand target : targets) {
            if (target.isEmpty()) {
                // No last name: GNU names the directory with a slash, and the link fails.
                failedEmpty(slash ? directory.text() : directory.text() + "/", true, reporter);
                continue;
            }
            byte[] name = lastName(target.bytes());
            byte[] link = Arrays.copyOf(dir, dir.length + (slash ? 0 : 1) + name.length);
            if (!slash) {
                link[dir.length] = '/';
            }
            System.arraycopy(name, 0, link, link.length - name.length, name.length);
            link(target, Operand.ofStored(link), args, reporter);
        }
    }

    /**
     * The refusal of a link with an empty name or text, in GNU's words: the system makes
     * neither, and nothing that stands at the name is touched.
     */
    private int refusedEmpty(Operand target, Operand link, CommandArguments args,
            Reporter reporter) {
        if (args.has(FORCE) && !link.isEmpty() && isDirectory(link.pathBytes(), true)) {
            reporter.fail(name(), shellQuoted(link.text()) + ": cannot overwrite directory");
            return reporter.status();
        }
        return failedEmpty(link.text(), target.isEmpty(), reporter);
    }

    private int failedEmpty(String link, boolean emptyText, Reporter reporter) {
        reporter.fail(name(), "failed to create symbolic link " + Quote.of(link)
                + (emptyText ? " -> ''" : "") + ": " + CommandArguments.noSuchFile());
        return reporter.status();
    }

    /** The name as GNU's lines quote a file's name: bare where a shell would take it so. */
    private static String shellQuoted(String name) {
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            if (!(c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9'
                    || "%+,-./:=@_^".indexOf(c) >= 0)) {
                return Quote.of(name);
            }
        }
        return name;
    }

    /** The link {@code link} with the text {@code target}, both stored as given. */
    private int link(Operand target, Operand link, CommandArguments args, Reporter reporter) {
        if (target.isEmpty() || link.isEmpty()) {
            return refusedEmpty(target, link, args, reporter);
        }
        byte[] name = link.pathBytes();
        PosixFacts standing = null;
        try {
            standing = PosixFiles.facts(name);
        } catch (IOException | RuntimeException e) {
            // Nothing there, or it cannot be told: creating will say why.
        }
        if (standing != null) {
            if (!args.has(FORCE)) {
                reporter.fail(link, Errnos.reason("EEXIST"));
                return reporter.status();
            }
            if (standing.isDirectory()) {
                reporter.fail(link, "cannot overwrite directory: " + Errnos.reason("EISDIR"));
                return reporter.status();
            }
            try {
                PosixFiles.delete(name);
            } catch (IOException e) {
                reporter.fail(link, e);
                return reporter.status();
            }
        }
        byte[] text = args.has(RELATIVE) ? relative(target.bytes(), name) : target.bytes();
        try {
            PosixFiles.createSymbolicLink(name, text);
        } catch (IOException e) {
            reporter.fail(link, e);
            return reporter.status();
        }
        if (args.has(VERBOSE)) {
            reporter.println(Quote.of(link.text()) + " -> "
                    + Quote.of(Operand.ofStored(text).text()));
        }
        return reporter.status();
    }

    /** The last name of a path, trailing slashes left out ({@code a/b/} gives {@code b}). */
    private static byte[] lastName(byte[] path) {
        int end = path.length;
        while (end > 0 && path[end - 1] == '/') {
            end--;
        }
        if (end == 0) {
            return new byte[] {'/'};
        }
        int start = end;
        while (start > 0 && path[start - 1] != '/') {
            start--;
        }
        return Arrays.copyOfRange(path, start, end);
    }

    /**
     * Whether the path is a directory, or (unless {@code itself}) a link to one: the status
     * of the path's exact bytes, or of what their links resolve to.
     */
    private static boolean isDirectory(byte[] path, boolean itself) {
        try {
            byte[] reached = itself ? path : Canonical.of(path, Canonical.Mode.EXISTING);
            return PosixFiles.facts(reached).isDirectory();
        } catch (Canonical.Failure | IOException | RuntimeException e) {
            return false;
        }
    }

    /** TARGET as seen from the link's directory, both resolved as readlink -m resolves: each
     * name as the directories hold it. */
    private static byte[] relative(byte[] target, byte[] link) {
        try {
            byte[] to = Canonical.of(target, Canonical.Mode.MISSING);
            byte[] from = Canonical.of(Canonical.parentOf(link), Canonical.Mode.MISSING);
            List<byte[]> toNames = names(to);
            List<byte[]> fromNames = names(from);
            int common = 0;
            while (common < toNames.size() && common < fromNames.size()
                    && Arrays.equals(toNames.get(common), fromNames.get(common))) {
                common++;
            }
            java.io.ByteArrayOutputStream text = new java.io.ByteArrayOutputStream();
            for (int i = common; i < fromNames.size(); i++) {
                text.write('.');
                text.write('.');
                text.write('/');
            }
            for (int i = common; i < toNames.size(); i++) {
                byte[] name = toNames.get(i);
                text.write(name, 0, name.length);
                text.write('/');
            }
            byte[] bytes = text.toByteArray();
            return bytes.length == 0 ? new byte[] {'.'}
                    : Arrays.copyOf(bytes, bytes.length - 1);
        } catch (Canonical.Failure e) {
            return target;
        }
    }

    /** The names of an absolute canonical path. */
    private static List<byte[]> names(byte[] path) {
        List<byte[]> names = new ArrayList<>();
        int start = 1;
        for (int i = 1; i <= path.length; i++) {
            if (i == path.length || path[i] == '/') {
                if (i > start) {
                    names.add(Arrays.copyOfRange(path, start, i));
                }
                start = i + 1;
            }
        }
        return names;
    }
}
