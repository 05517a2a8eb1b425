package com.tarn.io.file.tool;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.Collections;
import java.util.Map;

/**
 * The code set in which the Java VM takes names from the system (its arguments, file names,
 * the library's texts) and writes them out. The VM takes it from the locale when it starts; in
 * the C and POSIX locales it is ASCII, and every other byte of a name turns into '?'. The tool
 * then runs itself again in C.UTF-8, whose code set holds every name that is UTF-8, or in the
 * locale that the variable {@value #UTF8_LOCALE_VARIABLE} names (where a system lacks C.UTF-8
 * but has another UTF-8 locale).
 */
final class CodeSet {
    static final String UTF8_LOCALE = "C.UTF-8";
    static final String UTF8_LOCALE_VARIABLE = "ORVANE_UTF8_LOCALE";
    /**
     * Set by the orvane launcher, which has looked at the locale already ({@code checked}), and
     * by the tool's own relaunch for the code set ({@code relaunched}).
     */
    static final String LOCALE_PROPERTY = "orvane.tool.locale";
    static final String RELAUNCHED = "relaunched";

    private CodeSet() {}

    /** The VM's code set for names. */
    static Charset ofVm() {
        String name = System.getProperty("sun.jnu.encoding");
        try {
            return name != null ? Charset.forName(name) : Charset.defaultCharset();
        } catch (IllegalArgumentException e) {
            return Charset.defaultCharset();
        }
    }

    static boolean isAscii(Charset codeSet) {
        return codeSet.equals(StandardCharsets.US_ASCII);
    }

    /** The UTF-8 locale to run in: {@value #UTF8_LOCALE} unless the environment names one. */
    static String utf8Locale(Map<String, String> environment) {
        String name = environment.get(UTF8_LOCALE_VARIABLE);
        return name != null && !name.isEmpty() ? name : UTF8_LOCALE;
    }

    /** The line that tells that the UTF-8 locale is missing. */
    static String missingNote(Map<String, String> environment) {
        return "orvane: the locale " + utf8Locale(environment) + " is missing: names that are"
                + " not ASCII do not keep their bytes";
    }

    /**
     * The variable that starts a VM in the UTF-8 locale, as LC_CTYPE (or LC_ALL, which
     * would hide LC_CTYPE, where the environment sets it); empty when this VM's code set is not
     * ASCII or the locale was looked at already.
     */
    static Map<String, String> utf8Variables(Map<String, String> environment) {
        if (!isAscii(ofVm()) || System.getProperty(LOCALE_PROPERTY) != null) {
            return Collections.emptyMap();
        }
        String allCategories = environment.get("LC_ALL");
        String variable = allCategories != null && !allCategories.isEmpty() ? "LC_ALL" : "LC_CTYPE";
        return Collections.singletonMap(variable, utf8Locale(environment));
    }

    /** Whether this VM was started in the UTF-8 locale and has ASCII all the same. */
    static boolean utf8LocaleMissing() {
        return isAscii(ofVm()) && RELAUNCHED.equals(System.getProperty(LOCALE_PROPERTY));
    }
}
