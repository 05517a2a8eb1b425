package com.tarn.io.file.tool;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;

/**
 * The code set in which the Java VM takes names from the system (its arguments, file names,
 * the library's texts) and writes them out. The VM takes it from the locale when it starts; in
 * the C and POSIX locales it is ASCII, and every other byte of a name turns into '?'. The tool
 * then runs itself again in a UTF-8 locale ({@link LaunchRules}).
 */
final class CodeSet {
    private CodeSet() {}

    /**
     * The code set of the locale the tool was started in, which tells what a name's bytes
     * print as: ASCII where the launcher or the tool left the C or POSIX locale for UTF-8 (the
     * property says so), else the VM's.
     */
    static Charset ofUser() {
        return System.getProperty(LaunchRuleTable.LOCALE_PROPERTY) != null
                ? StandardCharsets.US_ASCII : ofVm();
    }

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
}
