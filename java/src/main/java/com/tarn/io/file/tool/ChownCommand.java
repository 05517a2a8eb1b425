package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.util.List;

/** {@code chown USER[:GROUP] PATH...}: gives each path to a user, and to a group if named. */
final class ChownCommand implements Command {
    @Override
    public String name() {
        return "chown";
    }

    @Override
    public String synopsis() {
        return "chown USER[:GROUP] PATH...";
    }

    @Override
    public String summary() {
        return "change the owner, and the group if one is given";
    }

    @Override
    public String help() {
        return "Gives each PATH to USER and, when :GROUP follows, to GROUP; :GROUP alone changes\n"
                + "only the group. Each is a name or a decimal id; digits alone are always an id,\n"
                + "which need not exist in the user database. A symbolic link itself changes\n"
                + "hands, never its target.\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<String> operands = args.operands(name(), 2, -1, "USER[:GROUP] PATH...");
        String spec = operands.get(0);
        int colon = spec.indexOf(':');
        String user = colon < 0 ? spec : spec.substring(0, colon);
        String group = colon < 0 ? null : spec.substring(colon + 1);
        // An empty name names nobody: a usage error, before any file is touched.
        if (group != null && group.isEmpty()) {
            throw new UsageException(name(), "missing group after ':' in '" + spec + "'");
        }
        if (user.isEmpty() && group == null) {
            throw new UsageException(name(), "missing user");
        }
        for (String path : operands.subList(1, operands.size())) {
            try {
                if (!user.isEmpty()) {
                    UnixOrvane.setFileOwner(path, user);
                }
                if (group != null) {
                    UnixOrvane.setFileGroup(path, group);
                }
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }
}
