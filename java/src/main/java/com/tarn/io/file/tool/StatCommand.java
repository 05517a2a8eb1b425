package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;

/** {@code stat PATH...}: type, mode, owner and group of each path, a link's own. */
final class StatCommand implements Command {
    @Override
    public String name() {
        return "stat";
    }

    @Override
    public String synopsis() {
        return "stat PATH...";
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
                + "   Group: root\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        for (Operand path : args.operands(name(), 1, -1, "PATH...")) {
            if (reporter.refuses(path)) {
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

    private static void describe(Operand operand, Reporter reporter) throws OrvaneIOException {
        // Everything is read before anything is written, so a path that fails leaves no half
        // description behind.
        String path = operand.path();
        boolean link = UnixOrvane.isSymLink(path) != 0;
        int mode = ModeAccess.read(path);
        String owner = UnixOrvane.getFileOwner(path);
        String group = UnixOrvane.getFileGroup(path);
        Operand text = link ? ReadlinkCommand.linkText(operand, reporter) : null;
        if (link && text == null) {
            return;
        }
        FileType type = FileType.of(path);
        if (link) {
            reporter.println("  File: ", operand, " -> ", text);
        } else {
            reporter.println("  File: ", operand);
        }
        reporter.println("  Type: " + (type != null ? type.name()
                : link ? "symbolic link" : "unknown (not a symbolic link)"));
        reporter.println("  Mode: " + ModeFormat.symbolic(mode) + " (" + ModeFormat.octal(mode) + ")");
        reporter.println(" Owner: " + owner);
        reporter.println(" Group: " + group);
    }
}
