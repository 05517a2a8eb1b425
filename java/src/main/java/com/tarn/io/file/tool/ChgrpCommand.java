package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.util.List;

/** {@code chgrp GROUP PATH...}: gives each path to a group. */
final class ChgrpCommand implements Command {
    @Override
    public String name() {
        return "chgrp";
    }

    @Override
    public String synopsis() {
        return "chgrp GROUP PATH...";
    }

    @Override
    public String summary() {
        return "change the group";
    }

    @Override
    public String help() {
        return "Gives each PATH to GROUP, a name or a decimal id; digits alone are always an id,\n"
                + "which need not exist in the group database. A symbolic link itself changes\n"
                + "group, never its target. An unknown GROUP changes nothing.\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 2, -1, "GROUP PATH...");
        if (reporter.refuses(operands.get(0))) {
            return reporter.status();
        }
        String group = operands.get(0).text();
        // An empty name names nobody: a usage error, before any file is touched.
        if (group.isEmpty()) {
            throw new UsageException(name(), "missing group");
        }
        // Checked before any file is touched, as chown does.
        if (!AccountNames.isGroup(group)) {
            reporter.fail(name(), "invalid group: '" + group + "'");
            return reporter.status();
        }
        for (Operand path : operands.subList(1, operands.size())) {
            if (reporter.refuses(path)) {
                continue;
            }
            try {
                UnixOrvane.setFileGroup(path.path(), group);
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }
}
