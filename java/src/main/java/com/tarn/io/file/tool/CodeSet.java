package com.tarn.io.file.tool;

import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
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

    /**
     * The code set of the locale the tool was started in, which tells what a name's bytes
     * print as: ASCII where the launcher or the tool left the C or POSIX locale for UTF-8 (the
     * property says so), else the VM's.
     */
    static Charset ofUser() {
        return System.getProperty(LOCALE_PROPERTY) != null ? StandardCharsets.US_ASCII : ofVm();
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

    /**
     * The locale code set names whose texts the library passes through unconverted, as the
     * UTF-8 bytes of the Java string; every other code set it converts into.
     */
    private static final List<String> PASSED_THROUGH = Arrays.asList("C", "POSIX", "UTF-8", "ASCII");

    /**
     * The bytes that the library makes of a Java string in this VM's locale: its UTF-8 bytes
     * where the code set is passed through; else the string converted into the code set, or
     * where that fails (a character the code set lacks) its UTF-8 bytes all the same. A name
     * whose bytes differ from these would reach the system as another name.
     */
    static byte[] libraryBytes(String text) {
        String name = System.getProperty("sun.jnu.encoding");
        if (name == null || name.isEmpty()) {
            name = "ISO-8859-1";
        }
        if (!PASSED_THROUGH.contains(name)) {
            byte[] converted = strictlyEncoded(text, ofVm());
            if (converted != null) {
                return converted;
            }
        }
        return text.getBytes(StandardCharsets.UTF_8);
    }

    /** The text in the code set, or null where the code set lacks one of its characters. */
    static byte[] strictlyEncoded(String text, Charset codeSet) {
        try {
            ByteBuffer bytes = codeSet.newEncoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT)
                    .encode(CharBuffer.wrap(text));
            return Arrays.copyOfRange(bytes.array(), bytes.arrayOffset() + bytes.position(),
                    bytes.arrayOffset() + bytes.limit());
        } catch (CharacterCodingException e) {
            return null;
        }
    }

    /** Whether the bytes are a valid text of the code set. */
    static boolean isValid(byte[] bytes, Charset codeSet) {
        try {
            codeSet.newDecoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(bytes));
            return true;
        } catch (CharacterCodingException e) {
            return false;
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
