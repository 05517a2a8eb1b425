package com.tarn.io.file.tool;

import com.tarn.io.file.FileCapabilities;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.List;

/** {@code getcap FILE...}: the capabilities of program files, as getcap prints them. */
final class GetcapCommand implements Command {
    @Override
    public String name() {
        return "getcap";
    }

    @Override
    public String synopsis() {
        return "getcap FILE...";
    }

    @Override
    public String summary() {
        return "print the capabilities of program files";
    }

    @Override
    public String help() {
        return "Prints the name and capabilities of each FILE that has any, as getcap prints\n"
                + "them, with [rootid=N] for capabilities of a user namespace.\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        for (Operand operand : args.operands(name(), 1, -1, "FILE...")) {
            try {
                FileCapabilities caps = PosixFiles.capabilities(MetaTool.path(operand));
                if (!caps.isEmpty()) {
                    reporter.print(operand.text() + " " + caps
                            + (caps.rootId() != 0 ? " [rootid=" + caps.rootId() + "]" : "")
                            + "\n");
                }
            } catch (IOException e) {
                reporter.fail(operand, MetaTool.message(e));
            }
        }
        return reporter.status();
    }
}
