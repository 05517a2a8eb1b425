package com.tarn.io.file.tool;

import com.tarn.io.file.PosixAcl;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;

/**
 * {@code setfacl -m|-x|--set SPEC | -b | -k [-d] [-R] FILE...}: changes ACLs as setfacl does,
 * the mask recomputed unless SPEC gives one.
 */
final class SetfaclCommand implements Command {
    private static final String MODIFY = "-m";
    private static final String REMOVE = "-x";
    private static final String SET = "--set";
    private static final String REMOVE_ALL = "-b";
    private static final String REMOVE_DEFAULT = "-k";
    private static final String DEFAULT = "-d";
    private static final String RECURSIVE = "-R";

    @Override
    public String name() {
        return "setfacl";
    }

    @Override
    public String synopsis() {
        return "setfacl -m|-x|--set SPEC | -b | -k [-d] [-R] FILE...";
    }

    @Override
    public String summary() {
        return "change the access and default ACLs of files";
    }

    @Override
    public String help() {
        return "Changes each FILE's ACLs as setfacl does. SPEC is entries separated by commas,\n"
                + "u[ser]:[NAME]:PERMS, g[roup]:[NAME]:PERMS, m[ask]::PERMS, o[ther]::PERMS, each\n"
                + "with d[efault]: before it for the default ACL; -x takes entries without PERMS.\n"
                + "The mask is recomputed unless SPEC gives one. A malformed SPEC changes nothing.\n"
                + "\n"
                + "  -m, --modify SPEC     add or change entries\n"
                + "  -x, --remove SPEC     remove entries\n"
                + "      --set SPEC        replace the ACL\n"
                + "  -b, --remove-all      remove every extended entry and the default ACL\n"
                + "  -k, --remove-default  remove the default ACL\n"
                + "  -d, --default         SPEC is of the default ACL\n"
                + "  -R, --recursive       the trees below directories too (their links left out)\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(OptionSpec.withValue(MODIFY, "--modify"),
                OptionSpec.withValue(REMOVE, "--remove"), OptionSpec.withValue(SET),
                OptionSpec.flag(REMOVE_ALL, "--remove-all"),
                OptionSpec.flag(REMOVE_DEFAULT, "--remove-default"),
                OptionSpec.flag(DEFAULT, "--default"), OptionSpec.flag(RECURSIVE, "--recursive"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 1, -1, "FILE...");
        AclChange change;
        try {
            change = new AclChange(args.value(MODIFY), args.value(REMOVE), args.value(SET),
                    args.has(REMOVE_ALL), args.has(REMOVE_DEFAULT), args.has(DEFAULT));
        } catch (IllegalArgumentException e) {
            throw new UsageException(name(), e.getMessage());
        }
        if (change.isEmpty()) {
            throw new UsageException(name(), "one of -m, -x, --set, -b or -k is needed");
        }
        for (Operand operand : operands) {
            try {
                MetaTool.each(operand, args.has(RECURSIVE),
                        (path, entry, shown) -> apply(change, path, entry, shown, reporter),
                        (shown, e) -> fail(reporter, shown, e));
            } catch (IOException e) {
                fail(reporter, operand.bytes(), e);
            }
        }
        return reporter.status();
    }

    /** setfacl's error line: {@code setfacl: NAME: REASON}, the name as its bytes. */
    private static void fail(Reporter reporter, byte[] shown, IOException e) {
        reporter.failPrefixed("setfacl: ", MetaTool.bytes(shown),
                ": " + MetaTool.text(e) + MetaTool.detail(e));
    }

    /** The change of one file: of the walk's entry, relative to its directory, or of path. */
    private static void apply(AclChange change, byte[] path, PosixEntry entry, byte[] shown,
            Reporter reporter) throws IOException {
        PosixFacts facts = entry != null ? entry.facts() : PosixFiles.facts(path);
        PosixAcl access = entry != null ? entry.acl() : PosixFiles.acl(path);
        PosixAcl defaults = !facts.isDirectory() ? PosixAcl.EMPTY
                : entry != null ? entry.defaultAcl() : PosixFiles.defaultAcl(path);
        PosixAcl newAccess = change.access(access);
        PosixAcl newDefault = change.defaults(defaults, access);
        if (!facts.isDirectory() && !newDefault.entries().isEmpty()) {
            reporter.failPrefixed("setfacl: ", MetaTool.bytes(shown),
                    ": Only directories can have default ACLs");
            return;
        }
        if (!newAccess.equals(access)) {
            if (entry != null) {
                entry.setAcl(newAccess);
            } else {
                PosixFiles.setAcl(path, newAccess);
            }
        }
        if (facts.isDirectory() && !newDefault.equals(defaults)) {
            if (entry != null) {
                entry.setDefaultAcl(newDefault);
            } else {
                PosixFiles.setDefaultAcl(path, newDefault);
            }
        }
    }
}
