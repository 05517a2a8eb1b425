package com.tarn.io.file.tool;

import com.tarn.io.file.SystemErrors;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.HashMap;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.NoSuchElementException;
import java.util.function.Predicate;

/**
 * A command's arguments split into options and operands, by the rules of GNU's option parser:
 * options and operands may come in any order until a {@code --} argument, after which every
 * argument is an operand; {@code -} alone is an operand; short switches may be grouped
 * ({@code -sf}); a short option's value is the rest of its argument or the next argument
 * ({@code -cFMT}, {@code -c FMT}); a long option may be shortened to any unambiguous prefix and
 * takes its value after {@code =} or as the next argument. {@code --help} and
 * {@code --version} are every command's options. An argument that the command takes as an
 * operand although it starts with {@code -} (chmod's {@code -w}) is kept apart, in order.
 */
final class CommandArguments {
    static final String VERSION = "--version";

    /**
     * The words before the quoted name in GNU's line for an empty name, by command; chmod's,
     * chown's and chgrp's are the rest's ("cannot access").
     */
    private static final Map<String, String> EMPTY_NAME_WORDS = new HashMap<>();

    static {
        EMPTY_NAME_WORDS.put("stat", "cannot statx ");
        EMPTY_NAME_WORDS.put("unlink", "cannot unlink ");
        EMPTY_NAME_WORDS.put("df", "");
        EMPTY_NAME_WORDS.put("readlink", "");
    }

    private final String command;
    private final Map<String, String> options;
    /** The options' values with their bytes. */
    private final Map<String, Operand> values;
    private final List<Operand> operands;
    private final List<String> dashOperands;

    private CommandArguments(String command, Map<String, String> options,
            Map<String, Operand> values, List<Operand> operands, List<String> dashOperands) {
        this.command = command;
        this.options = Collections.unmodifiableMap(options);
        this.values = Collections.unmodifiableMap(values);
        this.operands = Collections.unmodifiableList(operands);
        this.dashOperands = Collections.unmodifiableList(dashOperands);
    }

    /**
     * @param command the command's name, for the message of a usage error
     * @param args the arguments after the command's name
     * @param allowed the switches the command takes besides {@code --help}
     * @param dashOperand which arguments that look like options are operands
     * @throws UsageException for an option the command does not take
     */
    static CommandArguments parse(String command, List<Operand> args, Collection<String> allowed,
            Predicate<String> dashOperand) throws UsageException {
        List<OptionSpec> specs = new ArrayList<>();
        for (String name : allowed) {
            specs.add(OptionSpec.flag(name));
        }
        return parse(command, args, specs, dashOperand);
    }

    /**
     * @param specs the options the command takes besides {@code --help} and {@code --version}
     * @throws UsageException for an option the command does not take, or one without its value
     */
    static CommandArguments parse(String command, List<Operand> args, List<OptionSpec> specs,
            Predicate<String> dashOperand) throws UsageException {
        List<OptionSpec> all = new ArrayList<>(specs);
        all.add(OptionSpec.flag(CommandLine.HELP));
        all.add(OptionSpec.flag(VERSION));
        Parsed parsed = new Parsed(command, args, all);
        boolean optionsEnded = false;
        for (int i = 0; i < args.size(); i++) {
            String arg = args.get(i).text();
            if (optionsEnded || arg.length() < 2 || !arg.startsWith("-")) {
                parsed.operands.add(args.get(i));
            } else if (arg.equals(CommandLine.END_OF_OPTIONS)) {
                optionsEnded = true;
            } else if (dashOperand.test(arg)) {
                parsed.dashOperands.add(arg);
            } else if (arg.startsWith("--")) {
                i = parsed.longOption(i);
            } else {
                i = parsed.shortOptions(i);
            }
        }
        return new CommandArguments(command, parsed.options, parsed.values, parsed.operands,
                parsed.dashOperands);
    }

    /** What the arguments gave so far, as {@link #parse} reads them one by one. */
    private static final class Parsed {
        final String command;
        final List<Operand> args;
        final List<OptionSpec> specs;
        final Map<String, String> options = new LinkedHashMap<>();
        final Map<String, Operand> values = new HashMap<>();
        final List<Operand> operands = new ArrayList<>();
        final List<String> dashOperands = new ArrayList<>();

        Parsed(String command, List<Operand> args, List<OptionSpec> specs) {
            this.command = command;
            this.args = args;
            this.specs = specs;
        }

        /** The long option at {@code i}, with its value; the index of its last argument. */
        int longOption(int i) throws UsageException {
            String arg = args.get(i).text();
            int equals = arg.indexOf('=');
            String name = equals < 0 ? arg : arg.substring(0, equals);
            OptionSpec spec = CommandArguments.longOption(command, specs, name, arg);
            String value = equals < 0 ? null : arg.substring(equals + 1);
            switch (spec.value()) {
                case NONE:
                    if (value != null) {
                        throw new UsageException(command, "option '" + spec.names().stream()
                                .filter(n -> n.startsWith(name)).findFirst().orElse(name)
                                + "' doesn't allow an argument");
                    }
                    value = "";
                    break;
                case REQUIRED:
                    if (value == null) {
                        if (i + 1 >= args.size()) {
                            throw new UsageException(command, "option '" + name
                                    + "' requires an argument");
                        }
                        values.put(spec.key(), args.get(++i));
                        value = args.get(i).text();
                    } else {
                        values.put(spec.key(), args.get(i).suffix(equals + 1));
                    }
                    break;
                default:
                    break;
            }
            put(options, spec, value);
            return i;
        }

        /** The short options grouped at {@code i}; the index of their last argument. */
        int shortOptions(int i) throws UsageException {
            String arg = args.get(i).text();
            for (int j = 1; j < arg.length(); j++) {
                OptionSpec spec = shortOption(specs, arg.charAt(j));
                if (spec == null) {
                    throw UsageException.unknownOption(command, "-" + arg.charAt(j));
                }
                if (spec.value() == OptionSpec.Value.NONE) {
                    put(options, spec, "");
                    continue;
                }
                String value;
                if (j + 1 < arg.length()) {
                    value = arg.substring(j + 1);
                    values.put(spec.key(), args.get(i).suffix(j + 1));
                } else if (i + 1 < args.size()) {
                    values.put(spec.key(), args.get(++i));
                    value = args.get(i).text();
                } else {
                    throw new UsageException(command, "option requires an argument -- '"
                            + arg.charAt(j) + "'");
                }
                put(options, spec, value);
                break;
            }
            return i;
        }
    }

    private static void put(Map<String, String> options, OptionSpec spec, String value) {
        // As with GNU's commands, a later value of the same option wins; the order kept is
        // that of each option's last use.
        options.remove(spec.key());
        options.put(spec.key(), value == null ? "" : value);
    }

    private static OptionSpec longOption(String command, List<OptionSpec> specs, String name,
            String arg) throws UsageException {
        OptionSpec found = null;
        boolean ambiguous = false;
        for (OptionSpec spec : specs) {
            for (String candidate : spec.names()) {
                if (!candidate.startsWith("--")) {
                    continue;
                }
                if (candidate.equals(name)) {
                    return spec;
                }
                if (candidate.startsWith(name)) {
                    ambiguous |= found != null && found != spec;
                    found = spec;
                }
            }
        }
        if (ambiguous) {
            throw new UsageException(command, "option '" + name + "' is ambiguous");
        }
        if (found == null) {
            throw UsageException.unknownOption(command, arg);
        }
        return found;
    }

    private static OptionSpec shortOption(List<OptionSpec> specs, char letter) {
        String name = "-" + letter;
        for (OptionSpec spec : specs) {
            if (spec.names().contains(name)) {
                return spec;
            }
        }
        return null;
    }

    /** Whether the option was given, asked for by its first name. */
    boolean has(String option) {
        return options.containsKey(option);
    }

    /** Of some options, the one given last (null for none), as GNU's -L and -P settle. */
    String lastOf(String... keys) {
        String last = null;
        for (String key : options.keySet()) {
            for (String wanted : keys) {
                if (key.equals(wanted)) {
                    last = key;
                }
            }
        }
        return last;
    }

    /** The option's value (its last), "" for a switch, or null when it was not given. */
    String value(String option) {
        return options.get(option);
    }

    /**
     * The value of an option that takes one (its last), with the bytes it was given, or null
     * when it was not given.
     */
    Operand valueOperand(String option) {
        return values.get(option);
    }

    /**
     * The operands that name files, for a loop over them: an empty one names no file (the
     * system's ENOENT), and is refused with GNU's line for the command when the loop reaches
     * it, then passed over. Nothing is made of it: a slash put after it would name {@code /}.
     */
    Iterable<Operand> names(List<Operand> names, Reporter reporter) {
        return names(names, reporter, false);
    }

    /** {@link #names(List, Reporter)}, the refusals without their lines when {@code quiet}. */
    Iterable<Operand> names(List<Operand> names, Reporter reporter, boolean quiet) {
        // Classes rather than a lambda: the first lambda of a VM costs its start time.
        return new Iterable<Operand>() {
            @Override
            public Iterator<Operand> iterator() {
                return new Names(names, reporter, quiet);
            }
        };
    }

    /**
     * The iteration of {@link #names(List, Reporter, boolean)}: an empty name is refused
     * when the loop, done with the name before it, asks for the next one, so that the lines
     * keep the operands' order.
     */
    private final class Names implements Iterator<Operand> {
        private final List<Operand> names;
        private final Reporter reporter;
        private final boolean quiet;
        private int next;

        Names(List<Operand> names, Reporter reporter, boolean quiet) {
            this.names = names;
            this.reporter = reporter;
            this.quiet = quiet;
        }

        @Override
        public boolean hasNext() {
            while (next < names.size() && refusedEmpty(names.get(next), reporter, quiet)) {
                next++;
            }
            return next < names.size();
        }

        @Override
        public Operand next() {
            if (!hasNext()) {
                throw new NoSuchElementException();
            }
            return names.get(next++);
        }
    }

    /**
     * Whether the operand, where a name is expected, is empty: then refused as GNU's command
     * refuses it ({@code orvane: unlink: cannot unlink '': No such file or directory}), the
     * run failed.
     */
    boolean refusedEmpty(Operand name, Reporter reporter) {
        return refusedEmpty(name, reporter, false);
    }

    private boolean refusedEmpty(Operand name, Reporter reporter, boolean quiet) {
        if (!name.isEmpty()) {
            return false;
        }
        if (quiet) {
            reporter.failQuietly();
        } else {
            reporter.fail(command, EMPTY_NAME_WORDS.getOrDefault(command, "cannot access ")
                    + "'': " + noSuchFile());
        }
        return true;
    }

    /**
     * Whether an option that names a file (chmod's, chown's and chgrp's {@code --reference})
     * was given an empty name: then refused as GNU's commands refuse it, before anything is
     * done.
     */
    boolean refusedEmptyValue(Reporter reporter) {
        Operand reference = valueOperand("--reference");
        if (reference == null || !reference.isEmpty()) {
            return false;
        }
        reporter.fail(command, "failed to get attributes of '': " + noSuchFile());
        return true;
    }

    /** The C library's text of ENOENT, which an empty name gets from the system. */
    static String noSuchFile() {
        return SystemErrors.description(SystemErrors.number("ENOENT"));
    }

    /** The operands, in their order. */
    List<Operand> operands() {
        return operands;
    }

    /** The arguments that looked like options but the command takes as operands, in order. */
    List<String> dashOperands() {
        return dashOperands;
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
