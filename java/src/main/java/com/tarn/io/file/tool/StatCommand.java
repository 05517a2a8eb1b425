package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/** {@code stat PATH...}: type, mode, owner and group of each path, a link's own. */
final class StatCommand implements Command {
    private static final String FORMAT = "-c";
    private static final String PRINTF = "--printf";
    private static final String DEREFERENCE = "-L";

    @Override
    public String name() {
        return "stat";
    }

    @Override
    public String synopsis() {
        return "stat [OPTION]... PATH...";
    }

    @Override
    public String summary() {
        return "type, mode, owner and group of each path";
    }

    @Override
    public String help() {
        return "Shows for each PATH its type (as stat(1) names it: regular file, directory,\n"
                + "symbolic link, fifo, socket, character or block special file), its mode as\n"
                + "ls -l shows the permissions (set-id and sticky bits as s/S and t/T) and in\n"
                + "octal, and its owner and group (by name, or by id where the system has no name\n"
                + "for it). A symbolic link is described itself, not its target, and its text\n"
                + "follows its name.\n"
                + "\n"
                + "  $ orvane stat /usr/bin/passwd\n"
                + "    File: /usr/bin/passwd\n"
                + "    Type: regular file\n"
                + "    Mode: rwsr-xr-x (4755)\n"
                + "   Owner: root\n"
                + "   Group: root\n"
                + "\n"
                + "A PATH that ends in / is what the kernel finds there: a link's directory.\n"
                + "\n"
                + "  -c, --format=FORMAT  FORMAT for each PATH, and a line break\n"
                + "  -L, --dereference    with a FORMAT, what a link leads to (read only)\n"
                + "  --printf=FORMAT      FORMAT with backslash escapes (\\n \\t \\NNN \\xHH), and no\n"
                + "                       line break of its own\n"
                + "\n"
                + "FORMAT's directives, each with printf's flags and width (%-10n, %04a):\n"
                + "  %a %A  mode in octal, as ls -l     %F  type      %n %N  name, quoted (-> text)\n"
                + "  %s  size   %h  links   %i  inode   %d  device   %m  mount point\n"
                + "  %u %U  owner id, name              %g %G  group id, name (UNKNOWN: no name)\n"
                + "  %x %y %z  access, change of data, change of status, as dates\n"
                + "  %X %Y %Z  the same in seconds since 1970 (%.9Y: with nanoseconds)   %%  %\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(OptionSpec.withValue(FORMAT, "--format"),
                OptionSpec.withValue(PRINTF), OptionSpec.flag(DEREFERENCE, "--dereference"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        String format = args.value(FORMAT);
        if (args.has(DEREFERENCE) && format == null && !args.has(PRINTF)) {
            throw new UsageException(name(), "-L is taken with -c or --printf only: the tool's"
                    + " own description is always of a link itself");
        }
        boolean printf = args.has(PRINTF);
        Operand formatOperand = args.valueOperand(printf ? PRINTF : FORMAT);
        if (formatOperand != null) {
            // The format's own bytes are printed as given, as stat prints them.
            format = new String(formatOperand.bytes(), StandardCharsets.ISO_8859_1);
        }
        for (Operand path : args.operands(name(), 1, -1, "PATH...")) {
            if (format != null) {
                formatted(path, format, printf, args.has(DEREFERENCE), reporter);
                continue;
            }
            try {
                describe(path, reporter);
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }

    /** One PATH in FORMAT, which holds bytes as characters of ISO 8859-1. */
    private void formatted(Operand operand, String format, boolean printf, boolean follow,
            Reporter reporter) throws UsageException {
        String path = operand.path();
        FileFacts facts;
        if (!operand.exact()) {
            // A name the library cannot be given: read by its exact bytes.
            try {
                facts = FileFacts.of(operand, follow);
            } catch (IOException | IllegalArgumentException e) {
                reporter.fail(operand, e instanceof IOException
                        ? CallReasons.STATUS.of((IOException) e) : String.valueOf(e.getMessage()));
                return;
            }
        } else {
            try {
                facts = FileFacts.of(path, follow);
            } catch (IOException | IllegalArgumentException e) {
                // The library tells why with its errno.
                try {
                    UnixOrvane.isSymLink(path);
                    reporter.fail(operand, "cannot stat: " + e.getMessage());
                } catch (OrvaneIOException reason) {
                    reporter.fail(operand, reason);
                }
                return;
            }
        }
        byte[] text;
        try {
            text = StatFormat.format(format, printf, facts, reporter);
        } catch (IllegalArgumentException e) {
            throw new UsageException(name(), Quote.of(new String(e.getMessage().getBytes(
                    StandardCharsets.ISO_8859_1), CodeSet.ofVm())) + ": invalid directive");
        }
        reporter.print(Operand.ofStored(text), printf ? "" : "\n");
    }

    private static void describe(Operand operand, Reporter reporter) throws OrvaneIOException {
        // Everything is read before anything is written, so a path that fails leaves no half
        // description behind. One status read gives all the facts, as one snapshot.
        PosixFacts facts;
        try {
            facts = PosixFiles.facts(operand.pathBytes());
        } catch (IOException | IllegalArgumentException e) {
            if (operand.exact()) {
                // The library's own call tells why, in its words.
                UnixOrvane.isSymLink(operand.path());
            }
            reporter.fail(operand, e instanceof IOException
                    ? CallReasons.STATUS.of((IOException) e) : String.valueOf(e.getMessage()));
            return;
        }
        boolean link = facts.isSymbolicLink();
        int mode = facts.mode() & ModeFormat.ALL;
        Operand text = link ? ReadlinkCommand.linkText(operand, reporter) : null;
        if (link && text == null) {
            return;
        }
        if (link) {
            reporter.println("  File: ", operand, " -> ", text);
        } else {
            reporter.println("  File: ", operand);
        }
        reporter.println("  Type: " + typeName(facts));
        reporter.println("  Mode: " + ModeFormat.symbolic(mode) + " (" + ModeFormat.octal(mode) + ")");
        reporter.println(" Owner: " + facts.owner().getName());
        reporter.println(" Group: " + facts.group().getName());
    }

    /** The type's name as stat(1) gives it, such as {@code regular file} or {@code fifo}. */
    static String typeName(PosixFacts facts) {
        return FileType.name(facts.mode(), facts.size());
    }
}
