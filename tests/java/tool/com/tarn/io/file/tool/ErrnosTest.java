package com.tarn.io.file.tool;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * The tool's error names and descriptions are the running machine's: each name's number is
 * the C library's (through perl's POSIX module, which asks the same headers), and each
 * description the C library's text.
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
        List<String> texts = strerror(Errnos.last() + 1);
        assertEquals(Errnos.last() + 2, texts.size());
        for (int errno = 1; errno <= Errnos.last(); errno++) {
            String expected = Errnos.name(errno) == null ? null : texts.get(errno);
            assertEquals(expected, Errnos.description(errno), "errno " + errno);
        }
        // Numbers past the table have no text of their own in the C library either.
        // (x86_64 and aarch64 name every number up to the last but 41 and 58.)
        assertEquals("Unknown error " + (Errnos.last() + 1), texts.get(Errnos.last() + 1));
        assertEquals(null, Errnos.description(Errnos.last() + 1));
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
            assertEquals(names[i], Errnos.name(n), "errno " + n);
            assertEquals(n, com.tarn.io.file.SystemErrors.number(names[i]), names[i]);
        }
        assertEquals(-1, com.tarn.io.file.SystemErrors.number("ENOSUCHERROR"));
        assertEquals(null, Errnos.name(0));
        assertEquals(null, Errnos.name(-5));
    }
}
