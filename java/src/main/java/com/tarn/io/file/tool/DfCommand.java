package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.List;

/** {@code df [-h] [PATH...]}: total size and usable space of file systems. */
final class DfCommand implements Command {
    private static final String HUMAN = "-h";

    @Override
    public String name() {
        return "df";
    }

    @Override
    public String synopsis() {
        return "df [-h] [PATH...]";
    }

    @Override
    public String summary() {
        return "size and available space of file systems";
    }

    @Override
    public String help() {
        return "Shows for the file system holding each PATH (every mounted directory when none is\n"
                + "given) its total size and the space available to this user: for the superuser\n"
                + "every free byte, reserved blocks included; for anyone else what they may use.\n"
                + "Sizes are in bytes, or with -h in powers of 1024 with one decimal (12.4G). A\n"
                + "path that cannot be queried is reported and the others are still shown.\n"
                + "\n"
                + "  -h   sizes in K, M, G, T, P, E (powers of 1024)\n";
    }

    @Override
    public Collection<String> options() {
        return Collections.singleton(HUMAN);
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        boolean human = args.has(HUMAN);
        List<Operand> paths = args.operands();
        if (paths.isEmpty()) {
            String[] mounts = MountsCommand.mountedDirectories(reporter);
            if (mounts == null) {
                return reporter.status();
            }
            paths = new ArrayList<>();
            for (String mount : mounts) {
                paths.add(Operand.ofLibrary(mount));
            }
        }
        Columns table = new Columns("Size", "Available", "Path");
        for (Operand path : paths) {
            if (reporter.refuses(path)) {
                continue;
            }
            try {
                long size = UnixOrvane.getFileSystemSize(path.path());
                long available = UnixOrvane.getFreeSpace(path.path());
                table.add(format(size, human), format(available, human), path.text());
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        // Like df, no header above no rows.
        if (table.hasRows()) {
            for (String line : table.lines()) {
                reporter.println(line);
            }
        }
        return reporter.status();
    }

    private static String format(long count, boolean human) {
        return human ? SizeFormat.human(count) : SizeFormat.bytes(count);
    }
}
