package com.tarn.io.file.treetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixRoot;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A file server's race: root serves files by name from a directory that user 65534 owns,
 * through {@code root.newInputStream}, while that user keeps exchanging a directory and a
 * file the names lead through for symbolic links to a secret only root may read, outside the
 * root. Some reads succeed, some meet a link, and the secret is never read.
 */
class RootServeRaceTest {
    static final long MILLIS = Long.getLong("orvane.test.race.millis", 1000);
    static final String SECRET = "root's secret";

    @TempDir Path dir;
    final List<Process> swappers = new ArrayList<>();

    @AfterEach
    void stop() throws Exception {
        for (Process p : swappers) {
            p.destroy();
            p.waitFor();
        }
    }

    /** Starts exchange-loop a b as user 65534 and waits for its first exchange. */
    void swapAsNobody(Path helper, Path a, Path b) throws IOException {
        Process p = new ProcessBuilder("setpriv", "--reuid=65534", "--regid=65534",
                "--clear-groups", helper.toString(), a.toString(), b.toString())
                .redirectErrorStream(true).start();
        swappers.add(p);
        String first = new BufferedReader(new InputStreamReader(p.getInputStream())).readLine();
        assertEquals("swapping", first);
    }

    static String readAll(InputStream in) throws IOException {
        try (InputStream s = in) {
            byte[] all = new byte[64];
            int n = 0;
            for (int got; (got = s.read(all, n, all.length - n)) > 0;) {
                n += got;
            }
            return new String(all, 0, n, StandardCharsets.UTF_8);
        }
    }

    @Test
    void servedFilesNeverReachTheSecret() throws Exception {
        assumeTrue("root".equals(System.getProperty("user.name")), "needs root for setpriv");
        Files.setPosixFilePermissions(dir, PosixFilePermissions.fromString("rwxr-xr-x"));
        Path secret = Files.createDirectory(dir.resolve("secret"));
        Files.write(secret.resolve("page"), SECRET.getBytes(StandardCharsets.UTF_8));
        Files.setPosixFilePermissions(secret, PosixFilePermissions.fromString("rwx------"));
        Path served = Files.createDirectory(dir.resolve("served"));
        Files.createDirectory(served.resolve("pub"));
        Files.write(served.resolve("pub/page"), "public".getBytes(StandardCharsets.UTF_8));
        Files.write(served.resolve("page"), "public".getBytes(StandardCharsets.UTF_8));
        // A relative link that climbs out, and an absolute one.
        Files.createSymbolicLink(served.resolve("pub-swap"), Paths.get("../secret"));
        Files.createSymbolicLink(served.resolve("page-swap"), secret.resolve("page"));
        Files.walk(served).forEach(p -> chownNobody(p));
        String build = System.getProperty("orvane.test.build");
        Path helper = Files.copy(Paths.get(System.getProperty("orvane.test.exchange",
                build + "/tests/tree/exchange-loop")), dir.resolve("exchange-loop"),
                StandardCopyOption.COPY_ATTRIBUTES);
        Files.setPosixFilePermissions(helper, PosixFilePermissions.fromString("rwxr-xr-x"));
        swapAsNobody(helper, served.resolve("pub"), served.resolve("pub-swap"));
        swapAsNobody(helper, served.resolve("page"), served.resolve("page-swap"));

        for (PosixRoot.Links links : PosixRoot.Links.values()) {
            int served200 = 0;
            int refused = 0;
            long end = System.nanoTime() + MILLIS * 1_000_000;
            try (PosixRoot root = PosixFiles.openRoot(served, links)) {
                for (int i = 0; i < 100 || System.nanoTime() < end; i++) {
                    for (String name : new String[] {"pub/page", "page"}) {
                        String text;
                        try {
                            text = readAll(root.newInputStream(Paths.get(name)));
                        } catch (IOException e) {
                            refused++;
                            continue;
                        }
                        assertEquals("public", text, links + " " + name + " read the secret");
                        served200++;
                    }
                }
            }
            assertTrue(served200 > 0, links + ": no read succeeded");
            assertTrue(refused > 0, links + ": no read met a link: the race did not run");
        }
    }

    static void chownNobody(Path p) {
        try {
            Files.setAttribute(p, "unix:uid", 65534, java.nio.file.LinkOption.NOFOLLOW_LINKS);
            Files.setAttribute(p, "unix:gid", 65534, java.nio.file.LinkOption.NOFOLLOW_LINKS);
        } catch (IOException e) {
            throw new AssertionError(e);
        }
    }
}
