package com.tarn.io.file.tool;

import com.tarn.io.file.PosixAcl;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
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
            if (!warned && operand.text().startsWith("/") && !args.has(OMIT_HEADER)) {
                reporter.warn(name(), "Removing leading '/' from absolute path names");
                warned = true;
            }
            try {
                for (String file : MetaTool.files(operand, args.has(RECURSIVE))) {
                    Path path = Paths.get(file);
                    print(file.equals(operand.path()) ? MetaTool.followed(path) : path, file,
                            args, reporter);
                }
            } catch (IOException e) {
                reporter.fail(operand, MetaTool.message(e));
            }
        }
        return reporter.status();
    }

    private static void print(Path path, String file, CommandArguments args, Reporter reporter)
            throws IOException {
        PosixFacts facts = PosixFiles.facts(path);
        StringBuilder text = new StringBuilder();
        if (!args.has(OMIT_HEADER)) {
            text.append("# file: ").append(MetaTool.shownName(file)).append('\n');
            text.append("# owner: ").append(facts.owner().getName()).append('\n');
            text.append("# group: ").append(facts.group().getName()).append('\n');
            if ((facts.mode() & 07000) != 0) {
                text.append("# flags: ").append(facts.isSetUid() ? 's' : '-')
                        .append(facts.isSetGid() ? 's' : '-').append(facts.isSticky() ? 't' : '-')
                        .append('\n');
            }
        }
        if (!args.has(DEFAULT)) {
            text.append(PosixFiles.acl(path));
        }
        if (facts.isDirectory()) {
            String lines = PosixFiles.defaultAcl(path).toString();
            text.append(args.has(DEFAULT) ? lines : lines.replaceAll("(?m)^(?=.)", "default:"));
        }
        reporter.print(text.append('\n').toString());
    }

    /** The access ACL, for callers that only show it. */
    static PosixAcl access(Path path) throws IOException {
        return PosixFiles.acl(path);
    }
}
