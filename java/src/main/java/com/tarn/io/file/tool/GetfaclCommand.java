package com.tarn.io.file.tool;

import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;

/** {@code getfacl [-R] [-d] [--omit-header] FILE...}: each file's ACLs, as getfacl prints them. */
final class GetfaclCommand implements Command {
    private static final String RECURSIVE = "-R";
    private static final String DEFAULT = "-d";
    private static final String OMIT_HEADER = "--omit-header";

    @Override
    public String name() {
        return "getfacl";
    }

    @Override
    public String synopsis() {
        return "getfacl [-R] [-d] [--omit-header] FILE...";
    }

    @Override
    public String summary() {
        return "print the access and default ACLs of files";
    }

    @Override
    public String help() {
        return "Prints each FILE's name, owner and group, its access ACL and, for a directory,\n"
                + "its default ACL, as getfacl prints them; a file without extended entries\n"
                + "shows the three entries of its mode.\n"
                + "\n"
                + "  -R, --recursive    the trees below directories too (their links left out)\n"
                + "  -d, --default      the default ACL only\n"
                + "      --omit-header  no comment lines of name, owner and group\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(OptionSpec.flag(RECURSIVE, "--recursive"),
                OptionSpec.flag(DEFAULT, "--default"), OptionSpec.flag(OMIT_HEADER));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        boolean warned = false;
        for (Operand operand : args.operands(name(), 1, -1, "FILE...")) {
            if (!warned && MetaTool.absolute(operand) && !args.has(OMIT_HEADER)) {
                reporter.warn(name(), "Removing leading '/' from absolute path names");
                warned = true;
            }
            try {
                MetaTool.each(operand, args.has(RECURSIVE),
                        (path, entry, shown) -> print(path, entry, shown, args, reporter),
                        (shown, e) -> fail(reporter, shown, e));
            } catch (IOException e) {
                fail(reporter, operand.bytes(), e);
            }
        }
        return reporter.status();
    }

    /** getfacl's error line: {@code getfacl: NAME: REASON}, the name quoted as it quotes it. */
    static void fail(Reporter reporter, byte[] shown, IOException e) {
        reporter.failPrefixed("getfacl: ", MetaTool.bytes(MetaTool.aclQuoted(shown)),
                ": " + MetaTool.text(e) + MetaTool.detail(e));
    }

    /** One file's lines: of the entry when the walk gave one, else of path. */
    private static void print(byte[] path, PosixEntry entry, byte[] shown, CommandArguments args,
            Reporter reporter) throws IOException {
        PosixFacts facts = entry != null ? entry.facts() : PosixFiles.facts(path);
        MetaTool.Text text = new MetaTool.Text();
        if (!args.has(OMIT_HEADER)) {
            text.add("# file: ").add(MetaTool.aclQuoted(MetaTool.shownName(shown))).add("\n");
            text.add("# owner: " + facts.owner().getName() + "\n");
            text.add("# group: " + facts.group().getName() + "\n");
            if ((facts.mode() & 07000) != 0) {
                text.add("# flags: " + (facts.isSetUid() ? 's' : '-')
                        + (facts.isSetGid() ? 's' : '-') + (facts.isSticky() ? 't' : '-')
                        + "\n");
            }
        }
        if (!args.has(DEFAULT)) {
            text.add((entry != null ? entry.acl() : PosixFiles.acl(path)).toString());
        }
        if (facts.isDirectory()) {
            String lines = (entry != null ? entry.defaultAcl() : PosixFiles.defaultAcl(path))
                    .toString();
            text.add(args.has(DEFAULT) ? lines : lines.replaceAll("(?m)^(?=.)", "default:"));
        }
        text.add("\n").print(reporter);
    }
}
