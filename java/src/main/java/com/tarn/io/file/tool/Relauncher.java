package com.tarn.io.file.tool;

import java.io.File;
import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

/**
 * Runs the tool again in a new Java VM with more environment variables: the library reads its
 * log switches only when it is loaded, and a running VM cannot change its own environment.
 */
final class Relauncher {
    private Relauncher() {}

    /**
     * Runs {@code main} with {@code args} in a VM of the same installation, with this VM's
     * options and class path and the given variables added to the environment; its standard
     * streams are this VM's.
     *
     * @return the new VM's exit status
     */
    static int run(Class<?> main, String[] args, Map<String, String> variables)
            throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(System.getProperty("java.home") + File.separator + "bin" + File.separator
                + "java");
        for (String option : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            // A debugger agent would clash with this VM's over its port.
            if (!option.startsWith("-agentlib:jdwp") && !option.startsWith("-Xrunjdwp")) {
                command.add(option);
            }
        }
        // The jar's manifest allows native access to "java -jar" only (JDK 24 and later warn
        // without it); JDK 17 and later know the option.
        if (Double.parseDouble(System.getProperty("java.specification.version")) >= 17) {
            command.add("--enable-native-access=ALL-UNNAMED");
        }
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(main.getName());
        command.addAll(Arrays.asList(args));
        ProcessBuilder builder = new ProcessBuilder(command).inheritIO();
        builder.environment().putAll(variables);
        return builder.start().waitFor();
    }
}
