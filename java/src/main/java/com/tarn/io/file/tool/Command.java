package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.List;

/** One subcommand of the tool. */
interface Command {
    /** The name on the command line, such as {@code stat}. */
    String name();

    /** The arguments it takes, such as {@code MODE PATH...}. */
    String synopsis();

    /** One line for the tool's list of commands. */
    String summary();

    /** The text of its {@code --help} after the usage line, ending in a line break. */
    String help();

    /** The options it takes besides {@code --help}. */
    default Collection<String> options() {
        return Collections.emptySet();
    }

    /** The options it takes besides {@code --help} and {@code --version}, with their values. */
    default List<OptionSpec> optionSpecs() {
        List<OptionSpec> specs = new ArrayList<>();
        for (String name : options()) {
            specs.add(OptionSpec.flag(name));
        }
        return specs;
    }

    /**
     * Whether its usage errors are worded as GNU's program of its name words them
     * ({@code df: ...}, {@code Try 'df --help' ...}) rather than as the tool's.
     */
    default boolean gnuUsageLines() {
        return false;
    }

    /** Whether an argument that looks like an option is one of the command's operands. */
    default boolean isDashOperand(String arg) {
        return false;
    }

    /**
     * Runs the command; failures of single paths go to the reporter, and the others are still
     * done.
     *
     * @return the exit status: 0, or 1 when any path failed
     * @throws UsageException for operands the command cannot take
     */
    int run(CommandArguments args, Reporter reporter) throws UsageException;
}
