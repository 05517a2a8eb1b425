package com.tarn.io.file.tool;

import java.io.IOException;
import java.io.InputStream;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.TreeMap;

/**
 * How the tool's Java VM is started: its log switches, its locale and the options that go with
 * them, as the resource {@value #RESOURCE} beside this class gives them. The orvane launchers
 * read the same file before they start a VM; the tool reads it when it was started without
 * them, to start a second VM as they would. Nothing reads it on the usual start.
 */
final class LaunchRules {
    static final String RESOURCE = "launch.properties";
    /** The value of {@link #localeProperty} in the VM that the tool starts itself. */
    static final String RELAUNCHED = "relaunched";
    private static final String LOG_SWITCH = "log.switch.";

    private LaunchRules() {}

    /** The rules, read when first asked for. */
    private static final class Rules {
        static final Properties RULES = read();

        private static Properties read() {
            Properties rules = new Properties();
            try (InputStream in = LaunchRules.class.getResourceAsStream(RESOURCE)) {
                if (in == null) {
                    throw new IllegalStateException("the jar lacks " + RESOURCE);
                }
                rules.load(in);
            } catch (IOException e) {
                throw new IllegalStateException("cannot read " + RESOURCE, e);
            }
            return rules;
        }
    }

    private static String rule(String key) {
        String value = Rules.RULES.getProperty(key);
        if (value == null) {
            throw new IllegalStateException(RESOURCE + " lacks " + key);
        }
        return value;
    }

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
        for (String key : Rules.RULES.stringPropertyNames()) {
            if (key.startsWith(LOG_SWITCH)
                    && line.runWideOptions().contains(key.substring(LOG_SWITCH.length()))) {
                String variable = rule(key);
                if (!environment.containsKey(variable)) {
                    missing.put(variable, "1");
                }
            }
        }
        return missing;
    }

    /**
     * How this VM's locale was looked at: "checked" by a launcher, {@value #RELAUNCHED} by the
     * tool that started it; null where no one has.
     */
    static String localeLookedAt() {
        return System.getProperty(localeProperty());
    }

    /** The option that tells the tool's second VM that its locale was looked at. */
    static String relaunchedOption() {
        return "-D" + localeProperty() + "=" + RELAUNCHED;
    }

    private static String localeProperty() {
        return rule("locale.property");
    }

    /** The VM options that give the class path native access. */
    static List<String> nativeAccess() {
        return Arrays.asList(rule("native.access").split(" "));
    }

    /** The UTF-8 locale to run in: the rules' unless the environment names another. */
    static String utf8Locale(Map<String, String> environment) {
        String name = environment.get(rule("utf8.locale.override"));
        return name != null && !name.isEmpty() ? name : rule("utf8.locale");
    }

    /** The line that tells that the UTF-8 locale is missing. */
    static String missingNote(Map<String, String> environment) {
        return rule("utf8.locale.missing").replace("{}", utf8Locale(environment));
    }

    /**
     * The variable that starts a VM in the UTF-8 locale: the first of the rules' variables that
     * the environment sets, else the last.
     */
    static Map<String, String> utf8Variables(Map<String, String> environment) {
        String[] variables = rule("utf8.locale.variables").split(" ");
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
