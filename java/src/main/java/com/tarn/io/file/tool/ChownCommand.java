package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.util.List;

/** {@code chown USER[:[GROUP]] PATH...}: gives each path to a user, and to a group if named. */
final class ChownCommand implements Command {
    @Override
    public String name() {
        return "chown";
    }

    @Override
    public String synopsis() {
        return "chown USER[:[GROUP]] PATH...";
    }

    @Override
    public String summary() {
        return "change the owner, and the group if one is given";
    }

    @Override
    public String help() {
        return "Gives each PATH to USER and, when :GROUP follows, to GROUP; USER: gives it to\n"
                + "USER's login group too, and :GROUP alone changes only the group. Each is a name\n"
                + "or a decimal id; digits alone are always an id, which need not exist in the\n"
                + "user database. Both names are checked first: an unknown one changes nothing.\n"
                + "A symbolic link itself changes hands, never its target.\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 2, -1, "USER[:[GROUP]] PATH...");
        if (reporter.refuses(operands.get(0))) {
            return reporter.status();
        }
        String spec = operands.get(0).text();
        int colon = spec.indexOf(':');
        String user = colon < 0 ? spec : spec.substring(0, colon);
        String group = colon < 0 ? null : spec.substring(colon + 1);
        if (user.isEmpty() && group == null) {
            throw new UsageException(name(), "missing user");
        }
        // An empty name names nobody (the library would read it as id 0): USER: means the
        // user's login group, and ':' alone is a usage error.
        if (user.isEmpty() && group.isEmpty()) {
            throw new UsageException(name(), "missing user and group in '" + spec + "'");
        }
        // Both names are checked before any file is touched: nothing or everything changes.
        if (!user.isEmpty() && !AccountNames.isUser(user)) {
            reporter.fail(name(), "invalid user: '" + user + "'");
            return reporter.status();
        }
        if (group != null && group.isEmpty()) {
            group = AccountNames.loginGroup(user);
            if (group == null) {
                reporter.fail(name(), "no login group for user '" + user + "'");
                return reporter.status();
            }
        } else if (group != null && !AccountNames.isGroup(group)) {
            reporter.fail(name(), "invalid group: '" + group + "'");
            return reporter.status();
        }
        for (Operand path : operands.subList(1, operands.size())) {
            if (reporter.refuses(path)) {
                continue;
            }
            try {
                if (!user.isEmpty()) {
                    UnixOrvane.setFileOwner(path.path(), user);
                }
                if (group != null) {
                    UnixOrvane.setFileGroup(path.path(), group);
                }
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }
}
