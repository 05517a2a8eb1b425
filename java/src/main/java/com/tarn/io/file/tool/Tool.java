package com.tarn.io.file.tool;

import com.tarn.io.file.NativeLoader;
import java.io.IOException;
import java.io.PrintStream;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Predicate;

/** The tool: reads the command line, runs the command and tells the exit status. */
final class Tool {
    static final int OK = 0;
    static final int FAILED = 1;
    static final int USAGE = 2;

    private final PrintStream out;
    private final PrintStream err;
    private final Map<String, String> environment;

    Tool(PrintStream out, PrintStream err, Map<String, String> environment) {
        this.out = out;
        this.err = err;
        this.environment = environment;
    }

    /** Runs the command line and returns the exit status. */
    int run(String[] args) {
        List<Operand> operands = Operand.ofArguments(args, Relauncher.argumentBytes(args));
        if (CodeSet.isAscii(CodeSet.ofVm())) {
            String lookedAt = LaunchRules.localeLookedAt();
            if (lookedAt == null) {
                // Every name would lose its bytes here: run in the UTF-8 locale, with the log
                // switches too.
                Map<String, String> variables =
                        new LinkedHashMap<>(LaunchRules.utf8Variables(environment));
                try {
                    variables.putAll(LaunchRules.missingLogSwitches(CommandLine.parse(operands),
                            environment));
                } catch (UsageException e) {
                    // The new VM reports it.
                }
                return relaunch(args, variables,
                        Collections.singletonList(LaunchRules.relaunchedOption()));
            }
            if (lookedAt.equals(LaunchRules.RELAUNCHED)) {
                // Started in the UTF-8 locale, and ASCII all the same: the locale is missing.
                err.println(LaunchRules.missingNote(environment));
            }
        }
        try {
            return dispatch(args, operands);
        } catch (UsageException e) {
            Command gnu = e.command() != null ? Commands.find(e.command()) : null;
            if (gnu != null && gnu.gnuUsageLines()) {
                err.println(e.command() + ": " + e.getMessage());
                err.println("Try '" + e.command() + " --help' for more information.");
                return e.status();
            }
            err.println(Reporter.TOOL + ": " + (e.command() != null ? e.command() + ": " : "")
                    + e.getMessage());
            err.println("Try 'orvane " + (e.command() != null ? e.command() + " " : "")
                    + "--help' for more information.");
            return e.status();
        } catch (UnsatisfiedLinkError e) {
            // The library could not be loaded, or lacks a native method.
            err.println(Reporter.TOOL + ": " + e.getMessage());
            return FAILED;
        }
    }

    private int dispatch(String[] args, List<Operand> operands) throws UsageException {
        CommandLine line = CommandLine.parse(operands);
        if (line.command() == null) {
            if (line.version()) {
                return version();
            }
            if (line.help()) {
                out.print(HelpText.tool());
                return OK;
            }
            throw new UsageException(null, "missing command");
        }
        Command command = Commands.find(line.command());
        if (command == null) {
            throw new UsageException(null, "unknown command '" + line.command() + "'");
        }
        // A class rather than a method reference: the first lambda of a VM costs its start
        // several milliseconds.
        Predicate<String> dashOperand = new Predicate<String>() {
            @Override
            public boolean test(String arg) {
                return command.isDashOperand(arg);
            }
        };
        CommandArguments commandArgs = CommandArguments.parse(command.name(),
                line.commandArguments(), command.optionSpecs(), dashOperand);
        if (line.help() || commandArgs.has(CommandLine.HELP)) {
            out.print(HelpText.command(command));
            return OK;
        }
        if (commandArgs.has(CommandArguments.VERSION)) {
            out.println(command.name() + " (orvane) " + implementationVersion());
            return OK;
        }
        Map<String, String> missing = LaunchRules.missingLogSwitches(line, environment);
        if (!missing.isEmpty()) {
            return relaunch(args, missing, Collections.<String>emptyList());
        }
        Reporter reporter = new Reporter(out, err);
        return commandArgs.refusedEmptyValue(reporter) ? FAILED : command.run(commandArgs, reporter);
    }

    private int relaunch(String[] args, Map<String, String> variables, List<String> options) {
        try {
            return Relauncher.run(Main.class, args, variables, options);
        } catch (IOException e) {
            err.println(Reporter.TOOL + ": cannot start a Java VM with " + variables.keySet()
                    + " set (" + e.getMessage() + "); set them before starting Java, or use the"
                    + " orvane launcher");
            return FAILED;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return FAILED;
        }
    }

    private static String implementationVersion() {
        String version = Tool.class.getPackage().getImplementationVersion();
        return version != null ? version : "(version unknown)";
    }

    private int version() {
        out.println("orvane " + implementationVersion());
        NativeLoader.load();
        out.println("library: " + NativeLoader.loadedFrom());
        return OK;
    }
}
