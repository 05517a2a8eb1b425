package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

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

    private final boolean debug;
    private final boolean trace;
    private final boolean help;
    private final boolean version;
    private final String command;
    private final List<Operand> commandArguments;

    private CommandLine(boolean debug, boolean trace, boolean help, boolean version,
            String command, List<Operand> commandArguments) {
        this.debug = debug;
        this.trace = trace;
        this.help = help;
        this.version = version;
        this.command = command;
        this.commandArguments = Collections.unmodifiableList(commandArguments);
    }

    static CommandLine parse(List<Operand> args) throws UsageException {
        boolean debug = false;
        boolean trace = false;
        boolean help = false;
        boolean version = false;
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
            } else if (arg.equals(DEBUG)) {
                debug = true;
            } else if (arg.equals(TRACE)) {
                trace = true;
            } else if (arg.equals(HELP)) {
                help = true;
            } else if (arg.equals(VERSION)) {
                version = true;
            } else {
                throw UsageException.unknownOption(null, arg);
            }
        }
        return new CommandLine(debug, trace, help, version, command, rest);
    }

    /** Whether the library's debug log was asked for. */
    boolean debug() {
        return debug;
    }

    /** Whether the library's entry and exit lines were asked for. */
    boolean trace() {
        return trace;
    }

    /** Whether {@code --help} came before the command. */
    boolean help() {
        return help;
    }

    /** Whether {@code --version} came before the command. */
    boolean version() {
        return version;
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
