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
        List<String> operands = args.operands(name(), 2, -1, "GROUP PATH...");
        String group = operands.get(0);
        // An empty name names nobody: a usage error, before any file is touched.
        if (group.isEmpty()) {
            throw new UsageException(name(), "missing group");
        }
        // Checked before any file is touched, as chown does.
        if (!AccountNames.isGroup(group)) {
            reporter.fail(name(), "invalid group: '" + group + "'");
            return reporter.status();
        }
        for (String path : operands.subList(1, operands.size())) {
            try {
                UnixOrvane.setFileGroup(path, group);
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }
}
