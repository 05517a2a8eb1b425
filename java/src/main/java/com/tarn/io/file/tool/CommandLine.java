package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;

/**
 * The tool's command line: run-wide options, then a command and the command's own arguments.
 *
 * <p>The run-wide options {@code --debug}, {@code --trace}, {@code --help} and {@code --version}
 * count only before the command's name: everything after it is the command's, so a file named
 * {@code --debug} that a shell pattern puts there is refused as the command's unknown option
 * rather than taken as a switch. The launcher scripts look for the log switches by the same
 * rule. With a command, {@code --help} before its name or as its option asks for that
 * command's help.
 */
final class CommandLine {
    static final String DEBUG = "--debug";
    static final String TRACE = "--trace";
    static final String HELP = "--help";
    static final String VERSION = "--version";
    static final String END_OF_OPTIONS = "--";
    private static final List<String> RUN_WIDE = Arrays.asList(DEBUG, TRACE, HELP, VERSION);

    private final Set<String> runWideOptions;
    private final String command;
    private final List<Operand> commandArguments;

    private CommandLine(Set<String> runWideOptions, String command,
            List<Operand> commandArguments) {
        this.runWideOptions = Collections.unmodifiableSet(runWideOptions);
        this.command = command;
        this.commandArguments = Collections.unmodifiableList(commandArguments);
    }

    static CommandLine parse(List<Operand> args) throws UsageException {
        Set<String> runWideOptions = new TreeSet<>();
        boolean optionsEnded = false;
        String command = null;
        List<Operand> rest = new ArrayList<>();
        for (Operand operand : args) {
            String arg = operand.text();
            if (command != null) {
                rest.add(operand);
            } else if (optionsEnded || !arg.startsWith("-")) {
                command = arg;
            } else if (arg.equals(END_OF_OPTIONS)) {
                optionsEnded = true;
            } else if (RUN_WIDE.contains(arg)) {
                runWideOptions.add(arg);
            } else {
                throw UsageException.unknownOption(null, arg);
            }
        }
        return new CommandLine(runWideOptions, command, rest);
    }

    /** The run-wide options that came before the command, the log switches among them. */
    Set<String> runWideOptions() {
        return runWideOptions;
    }

    /** Whether {@code --help} came before the command. */
    boolean help() {
        return runWideOptions.contains(HELP);
    }

    /** Whether {@code --version} came before the command. */
    boolean version() {
        return runWideOptions.contains(VERSION);
    }

    /** The command's name, or null when none was given. */
    String command() {
        return command;
    }

    /** The arguments after the command's name. */
    List<Operand> commandArguments() {
        return commandArguments;
    }
}
