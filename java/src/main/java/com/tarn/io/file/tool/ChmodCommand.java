package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.util.List;

/** {@code chmod MODE PATH...}: changes the mode bits of each path. */
final class ChmodCommand implements Command {
    @Override
    public String name() {
        return "chmod";
    }

    @Override
    public String synopsis() {
        return "chmod MODE PATH...";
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
                + "  g-w  a+x  -w    no class letter means a (the umask is not consulted)\n"
                + "\n"
                + "The library never changes a symbolic link's mode nor follows the link: a link\n"
                + "is reported as an error and left alone.\n";
    }

    /** A symbolic MODE may start with a minus, as in {@code -w}. */
    @Override
    public boolean isDashOperand(String arg) {
        try {
            ModeExpression.parse(arg);
            return true;
        } catch (IllegalArgumentException e) {
            return false;
        }
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 2, -1, "MODE PATH...");
        ModeExpression mode;
        try {
            mode = ModeExpression.parse(operands.get(0).text());
        } catch (IllegalArgumentException e) {
            throw new UsageException(name(), "invalid mode '" + operands.get(0) + "': "
                    + e.getMessage());
        }
        for (Operand path : operands.subList(1, operands.size())) {
            if (reporter.refuses(path)) {
                continue;
            }
            try {
                change(path, mode, reporter);
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }

    private static void change(Operand operand, ModeExpression mode, Reporter reporter)
            throws OrvaneIOException {
        String path = operand.path();
        if (UnixOrvane.isSymLink(path) != 0) {
            // The library would return quietly without a change; say so rather than seem to
            // have done it.
            reporter.fail(operand, "is a symbolic link; its mode is left unchanged");
            return;
        }
        int current = ModeAccess.read(path);
        ModeAccess.write(path, current, mode.apply(current, FileType.isDirectory(path)));
    }
}
