package com.tarn.io.file.tool;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/** The tool's commands, in the order its help lists them. */
final class Commands {
    private static final List<Command> ALL = Collections.unmodifiableList(Arrays.<Command>asList(
            new StatCommand(),
            new ChmodCommand(),
            new ChownCommand(),
            new ChgrpCommand(),
            new LnCommand(),
            new ReadlinkCommand(),
            new UnlinkCommand(),
            new MountsCommand(),
            new DfCommand(),
            new GetfaclCommand(),
            new SetfaclCommand(),
            new GetfattrCommand(),
            new SetfattrCommand(),
            new LsattrCommand(),
            new ChattrCommand(),
            new GetcapCommand(),
            new SetcapCommand()));

    private Commands() {}

    static List<Command> all() {
        return ALL;
    }

    /** The command of that name, or null. */
    static Command find(String name) {
        for (Command command : ALL) {
            if (command.name().equals(name)) {
                return command;
            }
        }
        return null;
    }
}
