package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.function.Predicate;

/**
 * A command's arguments split into options and operands. An argument that starts with
 * {@code -} and is longer than that is an option until a {@code --} argument, unless the
 * command takes it as an operand (chmod's {@code -w}); after {@code --} every argument is an
 * operand. {@code --help} is every command's option.
 */
final class CommandArguments {
    private final Set<String> options;
    private final List<Operand> operands;

    private CommandArguments(Set<String> options, List<Operand> operands) {
        this.options = Collections.unmodifiableSet(options);
        this.operands = Collections.unmodifiableList(operands);
    }

    /**
     * @param command the command's name, for the message of a usage error
     * @param args the arguments after the command's name
     * @param allowed the options the command takes besides {@code --help}
     * @param dashOperand which arguments that look like options are operands
     * @throws UsageException for an option the command does not take
     */
    static CommandArguments parse(String command, List<Operand> args, Collection<String> allowed,
            Predicate<String> dashOperand) throws UsageException {
        Set<String> options = new HashSet<>();
        List<Operand> operands = new ArrayList<>();
        boolean optionsEnded = false;
        for (Operand operand : args) {
            String arg = operand.text();
            if (optionsEnded || arg.length() < 2 || !arg.startsWith("-")) {
                operands.add(operand);
            } else if (arg.equals(CommandLine.END_OF_OPTIONS)) {
                optionsEnded = true;
            } else if (arg.equals(CommandLine.HELP) || allowed.contains(arg)) {
                options.add(arg);
            } else if (dashOperand.test(arg)) {
                operands.add(operand);
            } else {
                throw UsageException.unknownOption(command, arg);
            }
        }
        return new CommandArguments(options, operands);
    }

    /** Whether the option was given. */
    boolean has(String option) {
        return options.contains(option);
    }

    /** The operands, in their order. */
    List<Operand> operands() {
        return operands;
    }

    /**
     * The operands, checked for their number.
     *
     * @param command the command's name, for the message
     * @param min the fewest operands the command takes
     * @param max the most, or -1 for no limit
     * @param what the operands' names for the message, such as {@code "MODE PATH..."}
     * @throws UsageException when there are too few or too many
     */
    List<Operand> operands(String command, int min, int max, String what) throws UsageException {
        if (operands.size() < min) {
            throw new UsageException(command,
                    (operands.isEmpty() ? "missing operand" : "missing operand after '"
                            + operands.get(operands.size() - 1) + "'") + " (expected " + what + ")");
        }
        if (max >= 0 && operands.size() > max) {
            throw new UsageException(command, "extra operand '" + operands.get(max) + "'");
        }
        return operands;
    }
}
