package com.tarn.io.file.tool;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * How the tool's Java VM is started: its log switches, its locale and the options that go with
 * them, as the launch rules (scripts/launch.properties, which the build turns into
 * {@link LaunchRuleTable}) give them. The orvane launchers read the same file before they
 * start a VM; the tool uses the rules when it was started without them, to start a second VM
 * as they would.
 */
final class LaunchRules {
    /** The value of the locale property in the VM that the tool starts itself. */
    static final String RELAUNCHED = "relaunched";
    private static final String LOG_SWITCH = "log.switch.";

    private LaunchRules() {}

    /**
     * The log switches' variables that the command line asks for and the environment lacks,
     * each with the value to set; empty when the library will log as asked.
     */
    static Map<String, String> missingLogSwitches(CommandLine line,
            Map<String, String> environment) {
        if (line.runWideOptions().isEmpty()) {
            return Collections.emptyMap();
        }
        Map<String, String> missing = new TreeMap<>();
        for (String[] row : LaunchRuleTable.ROWS) {
            if (row[0].startsWith(LOG_SWITCH)
                    && line.runWideOptions().contains(row[0].substring(LOG_SWITCH.length()))
                    && !environment.containsKey(row[1])) {
                missing.put(row[1], "1");
            }
        }
        return missing;
    }

    /**
     * How this VM's locale was looked at: "checked" by a launcher, {@value #RELAUNCHED} by the
     * tool that started it; null where no one has.
     */
    static String localeLookedAt() {
        return System.getProperty(LaunchRuleTable.LOCALE_PROPERTY);
    }

    /** The option that tells the tool's second VM that its locale was looked at. */
    static String relaunchedOption() {
        return "-D" + LaunchRuleTable.LOCALE_PROPERTY + "=" + RELAUNCHED;
    }

    /** The VM options that give the class path native access. */
    static List<String> nativeAccess() {
        return Arrays.asList(LaunchRuleTable.NATIVE_ACCESS.split(" "));
    }

    /** The UTF-8 locale to run in: the rules' unless the environment names another. */
    static String utf8Locale(Map<String, String> environment) {
        String name = environment.get(LaunchRuleTable.UTF8_LOCALE_OVERRIDE);
        return name != null && !name.isEmpty() ? name : LaunchRuleTable.UTF8_LOCALE;
    }

    /** The line that tells that the UTF-8 locale is missing. */
    static String missingNote(Map<String, String> environment) {
        return LaunchRuleTable.UTF8_LOCALE_MISSING.replace("{}", utf8Locale(environment));
    }

    /**
     * The variable that starts a VM in the UTF-8 locale: the first of the rules' variables that
     * the environment sets, else the last.
     */
    static Map<String, String> utf8Variables(Map<String, String> environment) {
        String[] variables = LaunchRuleTable.UTF8_LOCALE_VARIABLES.split(" ");
        String chosen = variables[variables.length - 1];
        for (String variable : variables) {
            String value = environment.get(variable);
            if (value != null && !value.isEmpty()) {
                chosen = variable;
                break;
            }
        }
        return Collections.singletonMap(chosen, utf8Locale(environment));
    }
}
