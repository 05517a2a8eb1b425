package com.tarn.io.file.tool;

import java.util.Arrays;
import java.util.List;

/** {@code chown [OPTION]... USER[:[GROUP]] PATH...}: gives each path to a user and group. */
final class ChownCommand implements Command {
    @Override
    public String name() {
        return "chown";
    }

    @Override
    public String synopsis() {
        return "chown [OPTION]... USER[:[GROUP]] PATH...";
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
                + "user database (USER: needs a name). An empty USER[:GROUP] changes nothing.\n"
                + "Both names are checked first: an unknown one changes nothing. A symbolic link\n"
                + "itself changes hands, never its target.\n"
                + "\n"
                + OwnerChange.OPTIONS_HELP;
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return OwnerChange.optionSpecs();
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        OwnerChange.refuseFollowing(name(), args);
        String reference = args.value(OwnerChange.REFERENCE);
        List<Operand> operands = args.operands(name(), reference != null ? 1 : 2, -1,
                reference != null ? "PATH..." : "USER[:[GROUP]] PATH...");
        if (reference == null) {
            List<Operand> paths = operands.subList(1, operands.size());
            return operands.get(0).exact() ? runByText(operands.get(0).text(), paths, args,
                    reporter) : runByBytes(operands.get(0), paths, args, reporter);
        }
        String[] ids = OwnerChange.reference(name(), reference, reporter);
        if (ids != null) {
            new OwnerChange(name(), ids[0], ids[1], args).apply(operands, args, reporter);
        }
        return reporter.status();
    }

    /** USER[:GROUP] given as a text of the locale's character set, its names looked up so. */
    private int runByText(String spec, List<Operand> paths, CommandArguments args,
            Reporter reporter) {
        int colon = spec.indexOf(':');
        if (colon < 0 && spec.indexOf('.') >= 0 && !AccountNames.isUser(spec)) {
            // The old separator, still taken when no user has the whole name.
            reporter.warn(name(), "warning: '.' should be ':': " + Quote.of(spec));
            colon = spec.indexOf('.');
        }
        String user = colon < 0 ? spec : spec.substring(0, colon);
        String group = colon < 0 ? null : spec.substring(colon + 1);
        // Both names are checked before any file is touched: nothing or everything changes.
        if (!user.isEmpty() && (!AccountNames.isUser(user)
                || user.equals(OwnerChange.UNCHANGED_ID))) {
            reporter.fail(name(), "invalid user: " + Quote.of(spec));
            return reporter.status();
        }
        if (group != null && group.isEmpty() && !user.isEmpty()) {
            // USER: is USER's login group, which a bare id has none of.
            group = AccountNames.isDecimal(user) ? null : AccountNames.loginGroup(user);
            if (group == null) {
                reporter.fail(name(), "invalid spec: " + Quote.of(spec));
                return reporter.status();
            }
        } else if (group != null && !group.isEmpty() && (!AccountNames.isGroup(group)
                || group.equals(OwnerChange.UNCHANGED_ID))) {
            reporter.fail(name(), "invalid group: " + Quote.of(spec));
            return reporter.status();
        }
        // An empty name changes nothing, as with chown; the library would read it as 0.
        user = user.isEmpty() ? null : user;
        group = group == null || group.isEmpty() ? null : group;
        if (user == null && group == null) {
            OwnerChange.check(args.names(paths, reporter), args.has(OwnerChange.SILENT),
                    reporter);
        } else {
            new OwnerChange(name(), user, group, args).apply(paths, args, reporter);
        }
        return reporter.status();
    }

    /**
     * USER[:GROUP] given as bytes the library cannot be handed (not valid in the locale's
     * character set): each name is looked up by its exact bytes, and the files are given the
     * ids, which the library takes as they are.
     */
    private int runByBytes(Operand specOperand, List<Operand> paths, CommandArguments args,
            Reporter reporter) {
        byte[] spec = specOperand.bytes();
        int colon = OwnerChange.indexOf(spec, ':');
        if (colon < 0 && OwnerChange.indexOf(spec, '.') >= 0
                && OwnerChange.idOf(spec, false) == null) {
            reporter.warn(name(), "warning: '.' should be ':': " + Quote.of(specOperand.text()));
            colon = OwnerChange.indexOf(spec, '.');
        }
        byte[] userName = colon < 0 ? spec : Arrays.copyOfRange(spec, 0, colon);
        byte[] groupName = colon < 0 ? null : Arrays.copyOfRange(spec, colon + 1, spec.length);
        String uid = userName.length == 0 ? null : OwnerChange.idOf(userName, false);
        if (userName.length > 0 && (uid == null || uid.equals(OwnerChange.UNCHANGED_ID))) {
            reporter.fail(name(), "invalid user: " + Quote.of(specOperand.text()));
            return reporter.status();
        }
        String gid = null;
        if (groupName != null && groupName.length == 0 && uid != null) {
            // USER: is USER's login group.
            gid = AccountNames.loginGroup(uid);
            if (gid == null) {
                reporter.fail(name(), "invalid spec: " + Quote.of(specOperand.text()));
                return reporter.status();
            }
        } else if (groupName != null && groupName.length > 0) {
            gid = OwnerChange.idOf(groupName, true);
            if (gid == null || gid.equals(OwnerChange.UNCHANGED_ID)) {
                reporter.fail(name(), "invalid group: " + Quote.of(specOperand.text()));
                return reporter.status();
            }
        }
        if (uid == null && gid == null) {
            OwnerChange.check(args.names(paths, reporter), args.has(OwnerChange.SILENT),
                    reporter);
            return reporter.status();
        }
        String shownUser = uid == null ? "" : OwnerChange.text(userName);
        String shownGroup = gid == null ? null
                : groupName.length == 0 ? gid : OwnerChange.text(groupName);
        new OwnerChange(name(), uid, gid, shownUser, shownGroup, args)
                .apply(paths, args, reporter);
        return reporter.status();
    }
}
