package com.tarn.io.file.tool;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.management.ManagementFactory;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

/**
 * Runs the tool again in a new Java VM with more environment variables: the library reads its
 * log switches only when it is loaded, a running VM cannot change its own environment, and
 * the VM takes its code set from the locale when it starts.
 *
 * <p>The arguments reach the new VM as the bytes of this process's command line, written in
 * hexadecimal into the property {@value #ARGUMENTS_PROPERTY}: a VM whose code set is ASCII
 * has lost the other bytes of its arguments' strings and cannot pass them on as strings.
 */
final class Relauncher {
    static final String ARGUMENTS_PROPERTY = "orvane.tool.arguments";
    private static final String ARGUMENTS_OPTION = "-D" + ARGUMENTS_PROPERTY + "=";
    private static final char END_OF_ARGUMENT = '.';

    private Relauncher() {}

    /**
     * Runs {@code main} with {@code args} in a VM of the same installation, with this VM's
     * options and class path, the given options added, and the given variables added to the
     * environment; its standard streams are this VM's.
     *
     * @return the new VM's exit status
     */
    static int run(Class<?> main, String[] args, Map<String, String> variables,
            List<String> options) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(System.getProperty("java.home") + File.separator + "bin" + File.separator
                + "java");
        for (String option : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            // A debugger agent would clash with this VM's over its port; the arguments and the
            // given options are written afresh.
            if (!option.startsWith("-agentlib:jdwp") && !option.startsWith("-Xrunjdwp")
                    && !option.startsWith(ARGUMENTS_OPTION) && !replaced(option, options)) {
                command.add(option);
            }
        }
        // The jar's manifest allows native access to "java -jar" only: JDK 24 and later warn
        // without it. Earlier JDKs load a library without it, and with it JDK 17 would not map
        // the archived module graph; given once, as an AOT cache was made.
        List<String> nativeAccess = LaunchRules.nativeAccess();
        if (Double.parseDouble(System.getProperty("java.specification.version")) >= 24
                && !command.containsAll(nativeAccess)) {
            command.addAll(nativeAccess);
        }
        command.addAll(options);
        List<byte[]> bytes = argumentBytes(args);
        if (bytes != null) {
            command.add(ARGUMENTS_OPTION + hex(bytes));
        }
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(main.getName());
        if (bytes == null) {
            command.addAll(Arrays.asList(args));
        }
        ProcessBuilder builder = new ProcessBuilder(command).inheritIO();
        builder.environment().putAll(variables);
        return builder.start().waitFor();
    }

    /** {@code args}, or the arguments that a relaunching VM handed over in the property. */
    static String[] arguments(String[] args) {
        List<byte[]> handedOver = handedOver();
        if (handedOver == null) {
            return args;
        }
        Charset codeSet = CodeSet.ofVm();
        List<String> decoded = new ArrayList<>();
        for (byte[] bytes : handedOver) {
            decoded.add(new String(bytes, codeSet));
        }
        return decoded.toArray(new String[0]);
    }

    /**
     * The bytes of the arguments of {@link #arguments}, as the system or the relaunching VM
     * handed them over; null where they cannot be known.
     */
    static List<byte[]> argumentBytes(String[] args) {
        List<byte[]> handedOver = handedOver();
        return handedOver != null ? handedOver : commandLineArguments(args);
    }

    /** The arguments' bytes in the property of a relaunching VM, or null without it. */
    private static List<byte[]> handedOver() {
        String hex = System.getProperty(ARGUMENTS_PROPERTY);
        if (hex == null) {
            return null;
        }
        List<byte[]> arguments = new ArrayList<>();
        int start = 0;
        for (int end; (end = hex.indexOf(END_OF_ARGUMENT, start)) >= 0; start = end + 1) {
            byte[] bytes = new byte[(end - start) / 2];
            for (int i = 0; i < bytes.length; i++) {
                bytes[i] = (byte) Integer.parseInt(hex.substring(start + 2 * i, start + 2 * i + 2),
                        16);
            }
            arguments.add(bytes);
        }
        return arguments;
    }

    /**
     * The bytes of /proc/self/cmdline, read through a plain stream: a channel (as
     * Files.readAllBytes reads) would load the JDK's network library at the start of every run.
     */
    private static byte[] commandLine() throws IOException {
        try (InputStream in = new FileInputStream("/proc/self/cmdline")) {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            byte[] buffer = new byte[4096];
            for (int n; (n = in.read(buffer)) > 0; ) {
                bytes.write(buffer, 0, n);
            }
            return bytes.toByteArray();
        }
    }

    /** Whether {@code option} sets a property that one of {@code options} sets again. */
    private static boolean replaced(String option, List<String> options) {
        int equals = option.indexOf('=');
        if (!option.startsWith("-D") || equals < 0) {
            return false;
        }
        String prefix = option.substring(0, equals + 1);
        return options.stream().anyMatch(o -> o.startsWith(prefix));
    }

    /**
     * The bytes of the last {@code args.length} entries of this process's command line, which
     * are the arguments of main; null where they cannot be read or do not match {@code args}
     * (an argument file of the launcher, say).
     */
    private static List<byte[]> commandLineArguments(String[] args) {
        byte[] line;
        try {
            line = commandLine();
        } catch (IOException | RuntimeException e) {
            return null;
        }
        List<byte[]> entries = new ArrayList<>();
        int start = 0;
        for (int i = 0; i < line.length; i++) {
            if (line[i] == 0) {
                entries.add(Arrays.copyOfRange(line, start, i));
                start = i + 1;
            }
        }
        if (entries.size() < args.length) {
            return null;
        }
        List<byte[]> last = entries.subList(entries.size() - args.length, entries.size());
        for (int i = 0; i < args.length; i++) {
            if (!matches(last.get(i), args[i])) {
                return null;
            }
        }
        return last;
    }

    /**
     * Whether {@code arg} can be the VM's string of {@code bytes}: the same ASCII characters
     * in the same places. What the VM made of the other bytes depends on its code set.
     */
    private static boolean matches(byte[] bytes, String arg) {
        boolean ascii = true;
        for (byte b : bytes) {
            ascii &= b >= 0;
        }
        if (ascii) {
            return arg.equals(new String(bytes, StandardCharsets.US_ASCII));
        }
        if (!CodeSet.isAscii(CodeSet.ofVm())) {
            return arg.equals(new String(bytes, CodeSet.ofVm()));
        }
        if (arg.length() != bytes.length) {
            return false;
        }
        for (int i = 0; i < bytes.length; i++) {
            if (bytes[i] >= 0 && arg.charAt(i) != bytes[i]) {
                return false;
            }
        }
        return true;
    }

    private static String hex(List<byte[]> args) {
        StringBuilder text = new StringBuilder();
        for (byte[] arg : args) {
            for (byte b : arg) {
                text.append(Character.forDigit(b >> 4 & 0xf, 16))
                        .append(Character.forDigit(b & 0xf, 16));
            }
            text.append(END_OF_ARGUMENT);
        }
        return text.toString();
    }
}
