package com.tarn.io.file.tool;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.tarn.io.file.SystemErrors;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * The error names and descriptions the tool takes from the library are the running machine's:
 * each name's number is the C library's (through perl's POSIX module, which asks the same
 * headers), and each description the C library's text; the reason of an error the tool finds
 * itself is that text and the name, as a failed call's exception gives it.
 */
class ErrnosTest {
    /** strerror() of 0 up to {@code last}, in the C locale, one a line (through perl's $!). */
    private static List<String> strerror(int last) throws Exception {
        ProcessBuilder builder = new ProcessBuilder("perl", "-e",
                "for my $n (0.." + last + ") { $! = $n; print \"$!\\n\" }");
        builder.environment().put("LC_ALL", "C");
        Process perl = builder.redirectErrorStream(true).start();
        List<String> lines = new ArrayList<>();
        try (BufferedReader in = new BufferedReader(
                new InputStreamReader(perl.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = in.readLine()) != null; ) {
                lines.add(line);
            }
        }
        assertEquals(0, perl.waitFor());
        return lines;
    }

    @Test
    void everyDescriptionIsStrerrorsText() throws Exception {
        List<String> texts = strerror(SystemErrors.last() + 1);
        assertEquals(SystemErrors.last() + 2, texts.size());
        for (int errno = 1; errno <= SystemErrors.last(); errno++) {
            String expected = SystemErrors.name(errno) == null ? null : texts.get(errno);
            assertEquals(expected, SystemErrors.description(errno), "errno " + errno);
        }
        // Numbers past the table have no text of their own in the C library either.
        // (x86_64 and aarch64 name every number up to the last but 41 and 58.)
        assertEquals("Unknown error " + (SystemErrors.last() + 1), texts.get(SystemErrors.last() + 1));
        assertEquals(null, SystemErrors.description(SystemErrors.last() + 1));
    }

    @Test
    void namesAreTheCLibrarysNumbers() throws Exception {
        String[] names = {"ENOENT", "EACCES", "ENOTDIR", "ENAMETOOLONG", "ELOOP", "EEXIST",
            "EROFS", "EPERM", "EINVAL", "EOVERFLOW", "EDQUOT"};
        StringBuilder script = new StringBuilder("use POSIX;");
        for (String name : names) {
            script.append(" print POSIX::").append(name).append("(), \"\\n\";");
        }
        Process perl = new ProcessBuilder("perl", "-e", script.toString())
                .redirectErrorStream(true).start();
        List<String> numbers = new ArrayList<>();
        try (BufferedReader in = new BufferedReader(
                new InputStreamReader(perl.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = in.readLine()) != null; ) {
                numbers.add(line);
            }
        }
        assertEquals(0, perl.waitFor(), numbers.toString());
        for (int i = 0; i < names.length; i++) {
            int n = Integer.parseInt(numbers.get(i));
            assertEquals(names[i], SystemErrors.name(n), "errno " + n);
            assertEquals(n, SystemErrors.number(names[i]), names[i]);
            assertEquals(SystemErrors.description(n) + " (" + names[i] + ")",
                    Errnos.reason(names[i]));
        }
        assertEquals(-1, SystemErrors.number("ENOSUCHERROR"));
        assertEquals(null, SystemErrors.name(0));
        assertEquals(null, SystemErrors.name(-5));
    }
}
