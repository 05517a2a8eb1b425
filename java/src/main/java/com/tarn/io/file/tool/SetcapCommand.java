package com.tarn.io.file.tool;

import com.tarn.io.file.FileCapabilities;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;

/** {@code setcap [-n ROOTID] CAPS FILE... | -r FILE...}: sets program files' capabilities. */
final class SetcapCommand implements Command {
    private static final String ROOT_ID = "-n";
    private static final String REMOVE = "-r";

    @Override
    public String name() {
        return "setcap";
    }

    @Override
    public String synopsis() {
        return "setcap [-n ROOTID] CAPS FILE... | -r FILE...";
    }

    @Override
    public String summary() {
        return "set the capabilities of program files";
    }

    @Override
    public String help() {
        return "Sets the capabilities of each FILE to CAPS, in setcap's text (cap_net_raw+ep),\n"
                + "or removes them. An unknown capability changes nothing.\n"
                + "\n"
                + "  -n ROOTID  capabilities of the user namespace whose root is uid ROOTID\n"
                + "  -r         remove the capabilities\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(OptionSpec.withValue(ROOT_ID), OptionSpec.flag(REMOVE));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        boolean remove = args.has(REMOVE);
        List<Operand> operands = args.operands(name(), remove ? 1 : 2, -1,
                remove ? "FILE..." : "CAPS FILE...");
        FileCapabilities caps = FileCapabilities.NONE;
        if (!remove) {
            try {
                caps = FileCapabilities.parse(operands.get(0).text());
                if (args.has(ROOT_ID)) {
                    caps = caps.withRootId(Integer.parseUnsignedInt(args.value(ROOT_ID)));
                }
            } catch (IllegalArgumentException e) {
                throw new UsageException(name(), e.getMessage());
            }
            operands = operands.subList(1, operands.size());
        }
        for (Operand operand : operands) {
            try {
                PosixFiles.setCapabilities(operand.pathBytes(), caps);
            } catch (IOException e) {
                reporter.failPrefixed("Failed to set capabilities on file '", operand, "': "
                        + MetaTool.text(e) + MetaTool.detail(e));
            }
        }
        return reporter.status();
    }
}
