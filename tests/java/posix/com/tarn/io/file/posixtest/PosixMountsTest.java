package com.tarn.io.file.posixtest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.MountEntry;
import com.tarn.io.file.PosixFiles;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;

/** mounts() against the kernel's table for this process, read and decoded here on its own. */
class PosixMountsTest {
    /** A field of the table with its octal escapes made bytes. */
    static byte[] decode(byte[] line, int from, int to) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (int i = from; i < to; i++) {
            if (line[i] == '\\' && i + 3 < to) {
                out.write(Integer.parseInt(new String(line, i + 1, 3, StandardCharsets.US_ASCII), 8));
                i += 3;
            } else {
                out.write(line[i]);
            }
        }
        return out.toByteArray();
    }

    /** Each entry's four fields, as bytes. */
    static List<byte[][]> table() throws Exception {
        byte[] text = Files.readAllBytes(Paths.get("/proc/self/mounts"));
        List<byte[][]> entries = new ArrayList<>();
        int start = 0;
        for (int end = 0; end < text.length; end++) {
            if (text[end] != '\n') {
                continue;
            }
            byte[][] fields = new byte[4][];
            int field = 0;
            int from = start;
            for (int i = start; i <= end && field < 4; i++) {
                if (i == end || text[i] == ' ') {
                    fields[field++] = decode(text, from, i);
                    from = i + 1;
                }
            }
            entries.add(fields);
            start = end + 1;
        }
        return entries;
    }

    static String utf8(byte[] b) {
        return new String(b, StandardCharsets.UTF_8);
    }

    static void assertTable() throws Exception {
        // Other processes may mount or unmount in this namespace meanwhile: the library's list is
        // compared with the kernel's where that stayed the same around the call, in a few tries.
        List<byte[][]> expected = table();
        List<MountEntry> mounts = PosixFiles.mounts();
        for (int attempt = 1; attempt < 20; attempt++) {
            List<byte[][]> after = table();
            if (Arrays.deepEquals(expected.toArray(), after.toArray())) {
                break;
            }
            expected = after;
            mounts = PosixFiles.mounts();
        }
        assertEquals(expected.size(), mounts.size());
        for (int i = 0; i < mounts.size(); i++) {
            MountEntry m = mounts.get(i);
            byte[][] e = expected.get(i);
            assertEquals(utf8(e[0]), m.device(), m.toString());
            assertEquals(utf8(e[1]), m.directory());
            assertArrayEquals(e[1], m.directoryBytes());
            assertEquals(utf8(e[2]), m.type());
            assertEquals(utf8(e[3]), m.options());
        }
        List<MountEntry> list = mounts;
        assertThrows(UnsupportedOperationException.class, () -> list.remove(0));
    }

    /** The directory of the file system the entry mounts, with a slash at its end. */
    static String parentRoot(MountEntry entry) {
        String root = new String(entry.rootBytes(), StandardCharsets.UTF_8);
        return root.endsWith("/") ? root : root + "/";
    }

    @Test
    void everyEntryInTheKernelsOrder() throws Exception {
        assertTable();
    }

    /** In a private mount namespace (ORVANE_TEST_TMPFS, as root): names with the table's
     * escaped characters and with bytes invalid in UTF-8, as device and as directory. */
    @Test
    void escapedAndInvalidNamesAreDecoded() throws Exception {
        String tmpfs = System.getenv("ORVANE_TEST_TMPFS");
        assumeTrue(tmpfs != null, "runs in a private mount namespace");
        String odd = "a b\tc\nd\\e";
        Path dir = Files.createDirectory(Paths.get(tmpfs, odd));
        try {
            PosixFilesTest.run("mount", "-t", "tmpfs", "-o", "size=16k", "dev " + odd, dir.toString());
            PosixFilesTest.run("sh", "-c", "d=\"$(printf '" + tmpfs + "/\\377x')\"; mkdir \"$d\" && "
                    + "mount -t tmpfs -o size=16k orvane-invalid \"$d\"");
            assertTable();
            List<MountEntry> mounts = PosixFiles.mounts();
            MountEntry named = mounts.get(mounts.size() - 2);
            assertEquals(dir.toString(), named.directory());
            assertEquals("dev " + odd, named.device());
            assertEquals("tmpfs", named.type());
            MountEntry invalid = mounts.get(mounts.size() - 1);
            byte[] expected = (tmpfs + "/\u00ffx").getBytes(StandardCharsets.ISO_8859_1);
            assertArrayEquals(expected, invalid.directoryBytes());
            assertEquals(tmpfs + "/\ufffdx", invalid.directory());
            // mountinfo's facts: the device as st_dev gives it, the whole file system mounted,
            // mounted in the namespace's tmpfs, whose id is its parent id.
            assertEquals(PosixFiles.facts(invalid.directoryBytes()).device(), invalid.deviceNumber());
            assertArrayEquals(new byte[] {'/'}, invalid.rootBytes());
            MountEntry parent = mounts.stream().filter(m -> m.directory().equals(tmpfs))
                    .reduce((a, b) -> b).get();
            assertEquals(parent.id(), invalid.parentId());
            assertEquals(PosixFiles.facts(Paths.get(tmpfs)).device(), parent.deviceNumber());
            // A bind mount of a directory below the file system's top: its root says which.
            Files.createDirectories(Paths.get(tmpfs, "part", "inner"));
            Files.createDirectory(Paths.get(tmpfs, "bound"));
            PosixFilesTest.run("mount", "--bind", tmpfs + "/part", tmpfs + "/bound");
            List<MountEntry> bound = PosixFiles.mounts();
            MountEntry bind = bound.get(bound.size() - 1);
            assertEquals(tmpfs + "/bound", bind.directory());
            assertArrayEquals((parentRoot(parent) + "part").getBytes(StandardCharsets.UTF_8),
                    bind.rootBytes());
            assertEquals(parent.deviceNumber(), bind.deviceNumber());
        } finally {
            // Mounts inside the namespace's tmpfs would keep it from being taken down.
            new ProcessBuilder("umount", tmpfs + "/bound").start().waitFor();
            new ProcessBuilder("umount", dir.toString()).start().waitFor();
            new ProcessBuilder("sh", "-c", "umount \"$(printf '" + tmpfs + "/\\377x')\"")
                    .start().waitFor();
        }
    }
}
