package com.tarn.io.file;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The loader's decisions with the operating system, architecture and C library given. */
class NativePlatformTest {
    @Test
    void platformFolders() {
        List<String> none = Collections.emptyList();
        String[][] cases = {
            // os.name, os.arch, folder
            {"Linux", "amd64", "linux-x86_64"},
            {"Linux", "x86_64", "linux-x86_64"},
            {"Linux", "aarch64", "linux-aarch64"},
            {"Linux", "arm64", "linux-aarch64"},
            {"Linux", "i386", "linux-i386"},
            {"Linux", "x86", "linux-i386"},
            {"Linux", "i686", "linux-i386"},
            {"Linux", "ppc64le", "linux-ppc64le"},
            {"Linux", "s390x", "linux-s390x"},
            {"Linux", "mips64el", "linux-mips64el"},
            // Anything else keeps its own name, so it never finds another architecture's file.
            {"Linux", "riscv64", "linux-riscv64"},
            {"Linux", "sparcv9", "linux-sparcv9"},
            {"Mac OS X", "aarch64", "macosx-aarch64"},
        };
        for (String[] c : cases) {
            assertEquals(c[2], NativePlatform.folder(c[0], c[1], null, none),
                    c[0] + " " + c[1]);
        }
        assertEquals("/com/tarn/io/file/native/linux-aarch64/libOrvane.so",
                NativePlatform.resource("linux-aarch64"));
    }

    // The first 52 bytes (an ELF32 header) of real programs and libraries: Debian's cross
    // C libraries (glibc 2.36) and "int main(void) { return 0; }" built by Debian's gcc 12.
    private static final String ARMHF_PROGRAM = "7f454c460101010000000000000000000300280001000000"
            + "e103000034000000dc1900000004000534002000090028001d001c00";
    private static final String ARMEL_PROGRAM = "7f454c460101010000000000000000000300280001000000"
            + "dc03000034000000d01900000002000534002000090028001d001c00";

    private static byte[] bytes(String hex) {
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        }
        return bytes;
    }

    @Test
    void armHardFloatFromTheElfHeader() {
        byte[] bigEndian = bytes(ARMHF_PROGRAM);
        bigEndian[5] = 2;
        Object[][] cases = {
            // what, header, hard-float (null: no 32-bit little-endian ARM header)
            {"armhf program (e_flags 0x5000400)", bytes(ARMHF_PROGRAM), true},
            {"armhf static program", bytes("7f454c460101010300000000000000000200280001000000"
                    + "450301003400000050ed06000004000534002000070028001e001d00"), true},
            {"armhf ld-linux-armhf.so.3", bytes("7f454c4601010100000000000000000003002800010000"
                    + "006007010034000000b4ea010000040005340020000700280016001500"), true},
            {"armhf libc.so.6", bytes("7f454c46010101030000000000000000030028000100000069e4"
                    + "01003400000084c9100000040005340020000a0028003e003d00"), true},
            {"armel program (e_flags 0x5000200)", bytes(ARMEL_PROGRAM), false},
            {"armel ld-linux.so.3", bytes("7f454c460101010000000000000000000300280001000000f0"
                    + "86010034000000ac9a020000020005340020000700280016001500"), false},
            // An EABI 4 program predates the float flags: soft-float.
            {"EABI 4, no float flag", bytes(ARMEL_PROGRAM.replace("00020005", "00000004")), false},
            // The header up to e_flags is enough.
            {"armhf, 40 bytes", Arrays.copyOf(bytes(ARMHF_PROGRAM), 40), true},
            {"armhf, 39 bytes", Arrays.copyOf(bytes(ARMHF_PROGRAM), 39), null},
            {"big-endian ARM", bigEndian, null},
            {"i386 program", bytes("7f454c460101010000000000000000000300030001000000601000"
                    + "00340000008c35000000000000340020000b0028001e001d00"), null},
            {"aarch64 program", bytes("7f454c460201010000000000000000000300b70001000000400600"
                    + "00000000004000000000000000980b0100000000000000000040003800"), null},
            {"a script", Arrays.copyOf("#!/bin/sh\n".getBytes(), 52), null},
            {"empty", new byte[0], null},
            {"unreadable", null, null},
        };
        for (Object[] c : cases) {
            assertEquals(c[2], NativePlatform.armHardFloat((byte[]) c[1]), (String) c[0]);
        }
    }

    @Test
    void armAbiFromTheProgramThenTheDynamicLoader() {
        // Both of Debian's 32-bit ARM JVMs say os.arch=arm. Before glibc 2.34 the hard-float
        // loader is mapped as ld-2.XX.so, and musl's is ld-musl-armhf.so.1: the program's
        // header decides.
        List<String> oldGlibc = Arrays.asList(
                "f7700000-f7720000 r-xp 00000000 08:01 1234 /lib/arm-linux-gnueabihf/ld-2.31.so");
        List<String> armhf = Arrays.asList(
                "f7700000-f7720000 r-xp 00000000 08:01 1234 /usr/lib/arm-linux-gnueabihf/ld-linux-armhf.so.3",
                "f7400000-f7500000 r-xp 00000000 08:01 1235 /usr/lib/arm-linux-gnueabihf/libc.so.6");
        List<String> armel = Arrays.asList(
                "f7700000-f7720000 r-xp 00000000 08:01 1234 /usr/lib/arm-linux-gnueabi/ld-linux.so.3",
                // A folder named like the hard-float loader is not that loader.
                "f7600000-f7601000 r--p 00000000 08:01 99 /opt/ld-linux-armhf.so.3/libx.so");
        List<String> none = Collections.<String>emptyList();
        byte[] hard = bytes(ARMHF_PROGRAM);
        byte[] soft = bytes(ARMEL_PROGRAM);
        assertEquals("linux-armhf", NativePlatform.folder("Linux", "arm", hard, oldGlibc));
        assertEquals("linux-armhf", NativePlatform.folder("Linux", "arm", hard, none));
        assertEquals("linux-armel", NativePlatform.folder("Linux", "arm", soft, armhf));
        // Without a header, the dynamic loader's name.
        assertEquals("linux-armhf", NativePlatform.folder("Linux", "arm", null, armhf));
        assertEquals("linux-armel", NativePlatform.folder("Linux", "arm", null, armel));
        assertEquals("linux-armel", NativePlatform.folder("Linux", "arm", new byte[0], none));
        // Only an ARM JVM asks.
        assertEquals("linux-x86_64", NativePlatform.folder("Linux", "amd64", hard, armhf));
    }

    @Test
    void fileHeadReadsAtMostTheHeader(@TempDir Path dir) throws Exception {
        Path program = dir.resolve("java");
        byte[] header = bytes(ARMHF_PROGRAM);
        byte[] longer = Arrays.copyOf(header, 4096);
        Files.write(program, longer);
        assertArrayEquals(header, NativeLoader.fileHead(program.toString(), header.length));
        Files.write(program, Arrays.copyOf(header, 20));
        assertArrayEquals(Arrays.copyOf(header, 20),
                NativeLoader.fileHead(program.toString(), header.length));
        assertNull(NativeLoader.fileHead(dir.resolve("missing").toString(), header.length));
    }

    @Test
    void cLibraryFromTheMappingsOrForced() {
        List<String> glibc = Arrays.asList(
                "7f0e1c000000-7f0e1c028000 r--p 00000000 08:01 1234 /usr/lib/x86_64-linux-gnu/libc.so.6",
                "7f0e1c200000-7f0e1c202000 r--p 00000000 08:01 1235 /usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2",
                "7ffd0f000000-7ffd0f021000 rw-p 00000000 00:00 0 [stack]",
                // A folder named like musl's loader is not musl's loader.
                "7f0e1d000000-7f0e1d001000 r--p 00000000 08:01 99 /opt/ld-musl-x86_64.so.1/libx.so");
        List<String> alpine = Arrays.asList(
                "7f6a2c000000-7f6a2c014000 r--p 00000000 00:2f 77 /lib/ld-musl-x86_64.so.1");
        List<String> voidLinux = Arrays.asList(
                "ffff8a000000-ffff8a090000 r-xp 00000000 00:2f 78 /usr/lib/libc.musl-aarch64.so.1");
        assertEquals("glibc", NativePlatform.libc(null, glibc));
        assertEquals("glibc", NativePlatform.libc("", glibc));
        assertEquals("glibc", NativePlatform.libc(null, Collections.<String>emptyList()));
        assertEquals("musl", NativePlatform.libc(null, alpine));
        assertEquals("musl", NativePlatform.libc(null, voidLinux));
        assertEquals("musl", NativePlatform.libc("musl", glibc));
        assertEquals("musl", NativePlatform.libc("MUSL", glibc));
        assertEquals("glibc", NativePlatform.libc("glibc", alpine));
        assertEquals("'uclibc' is neither glibc nor musl", assertThrows(
                IllegalArgumentException.class, () -> NativePlatform.libc("uclibc", glibc))
                .getMessage());
    }

    @Test
    void noexecMounts() {
        List<String> mountinfo = Arrays.asList(
                "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw",
                "30 22 0:26 / /tmp rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw",
                "31 30 0:27 / /tmp/exec rw,relatime shared:6 - tmpfs tmpfs rw",
                "32 22 0:28 / /var/my\\040dir rw,noexec - tmpfs tmpfs rw",
                // A second mount at /srv hides the first one.
                "33 22 0:29 / /srv rw,noexec - tmpfs tmpfs rw",
                "34 22 0:30 / /srv rw - tmpfs tmpfs rw");
        Object[][] cases = {
            {"/", false},
            {"/home/user/x", false},
            {"/tmp", true},
            {"/tmp/orvane123", true},
            {"/tmpfoo/orvane123", false},
            {"/tmp/exec/orvane123", false},
            {"/tmp/execute", true},
            {"/var/my dir/orvane1", true},
            {"/var/my", false},
            {"/srv/orvane1", false},
        };
        for (Object[] c : cases) {
            assertEquals(c[1], NativePlatform.onNoexecMount((String) c[0], mountinfo),
                    (String) c[0]);
        }
        assertEquals(false, NativePlatform.onNoexecMount("/tmp",
                Collections.<String>emptyList()));
    }
}
