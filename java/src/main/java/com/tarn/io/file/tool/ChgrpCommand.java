package com.tarn.io.file.tool;

import java.util.List;

/** {@code chgrp [OPTION]... GROUP PATH...}: gives each path to a group. */
final class ChgrpCommand implements Command {
    @Override
    public String name() {
        return "chgrp";
    }

    @Override
    public String synopsis() {
        return "chgrp [OPTION]... GROUP PATH...";
    }

    @Override
    public String summary() {
        return "change the group";
    }

    @Override
    public String help() {
        return "Gives each PATH to GROUP, a name or a decimal id; digits alone are always an id,\n"
                + "which need not exist in the group database. An empty GROUP, or 4294967295,\n"
                + "changes nothing. An unknown GROUP changes nothing. A symbolic link named is\n"
                + "followed, as GNU's chgrp follows it: resolved once, and what it reached changed\n"
                + "through the descriptor that holds it.\n"
                + "\n"
                + OwnerChange.OPTIONS_HELP;
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return OwnerChange.optionSpecs(false);
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        try {
            OwnerChange.checkFollowing(name(), args, reporter);
        } catch (OwnerChange.Refused e) {
            return reporter.status();
        }
        Operand reference = args.valueOperand(OwnerChange.REFERENCE);
        List<Operand> operands = args.operands(name(), reference != null ? 1 : 2, -1,
                reference != null ? "PATH..." : "GROUP PATH...");
        String group;
        List<Operand> paths;
        if (reference != null) {
            String[] ids = OwnerChange.reference(name(), reference, reporter);
            if (ids == null) {
                return reporter.status();
            }
            new OwnerChange(name(), null, ids[1], null, ids[3], args)
                    .apply(operands, args, reporter);
            return reporter.status();
        } else {
            paths = operands.subList(1, operands.size());
            if (!operands.get(0).exact()) {
                // A name not valid in the locale's character set: looked up by its bytes,
                // the files given the id.
                byte[] name = operands.get(0).bytes();
                String gid = OwnerChange.idOf(name, true);
                if (gid == null) {
                    reporter.failLine(name() + ": invalid group: "
                            + GnuLines.quote(operands.get(0).text()));
                    return reporter.status();
                }
                new OwnerChange(name(), null, gid, null, OwnerChange.text(name), args)
                        .apply(paths, args, reporter);
                return reporter.status();
            }
            group = operands.get(0).text();
            // Checked before any file is touched, as chown does.
            if (!group.isEmpty() && !AccountNames.isGroup(group)) {
                reporter.failLine(name() + ": invalid group: " + GnuLines.quote(group));
                return reporter.status();
            }
        }
        // An empty GROUP and the id chown(2) reads as "keep" change nothing, as with chgrp.
        if (group.isEmpty() || group.equals(OwnerChange.UNCHANGED_ID)) {
            OwnerChange.check(name(), paths, args, reporter);
            return reporter.status();
        }
        new OwnerChange(name(), null, group, args).apply(paths, args, reporter);
        return reporter.status();
    }
}
