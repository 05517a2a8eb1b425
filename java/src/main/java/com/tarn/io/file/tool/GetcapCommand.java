package com.tarn.io.file.tool;

import com.tarn.io.file.FileCapabilities;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.List;

/** {@code getcap FILE...}: the capabilities of program files, as getcap prints them. */
final class GetcapCommand implements Command {
    private static final String ROOT_ID = "-n";

    @Override
    public String name() {
        return "getcap";
    }

    @Override
    public String synopsis() {
        return "getcap [-n] FILE...";
    }

    @Override
    public String summary() {
        return "print the capabilities of program files";
    }

    @Override
    public String help() {
        return "Prints the name and capabilities of each FILE that has any, as getcap prints\n"
                + "them.\n"
                + "\n"
                + "  -n  [rootid=N] after capabilities of a user namespace\n";
    }

    @Override
    public java.util.List<OptionSpec> optionSpecs() {
        return java.util.Collections.singletonList(OptionSpec.flag(ROOT_ID));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        for (Operand operand : args.operands(name(), 1, -1, "FILE...")) {
            try {
                FileCapabilities caps = PosixFiles.capabilities(operand.pathBytes());
                if (!caps.isEmpty()) {
                    reporter.print(operand, " " + caps + (args.has(ROOT_ID) && caps.rootId() != 0
                            ? " [rootid=" + caps.rootId() + "]" : "") + "\n");
                }
            } catch (IOException e) {
                // getcap's line, NAME (REASON), which leaves its exit status as it was.
                reporter.warnPrefixed(operand, " (" + MetaTool.text(e) + MetaTool.detail(e) + ")");
            }
        }
        return reporter.status();
    }
}
