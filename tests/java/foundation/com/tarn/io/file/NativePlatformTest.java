package com.tarn.io.file;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import org.junit.jupiter.api.Test;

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
            assertEquals(c[2], NativePlatform.folder(c[0], c[1], none), c[0] + " " + c[1]);
        }
        assertEquals("/com/tarn/io/file/native/linux-aarch64/libOrvane.so",
                NativePlatform.resource("linux-aarch64"));
    }

    @Test
    void armAbiFromTheDynamicLoader() {
        // Both of Debian's 32-bit ARM JVMs say os.arch=arm; only their loaders differ.
        List<String> armhf = Arrays.asList(
                "f7700000-f7720000 r-xp 00000000 08:01 1234 /usr/lib/arm-linux-gnueabihf/ld-linux-armhf.so.3",
                "f7400000-f7500000 r-xp 00000000 08:01 1235 /usr/lib/arm-linux-gnueabihf/libc.so.6");
        List<String> armel = Arrays.asList(
                "f7700000-f7720000 r-xp 00000000 08:01 1234 /usr/lib/arm-linux-gnueabi/ld-linux.so.3",
                // A folder named like the hard-float loader is not that loader.
                "f7600000-f7601000 r--p 00000000 08:01 99 /opt/ld-linux-armhf.so.3/libx.so");
        assertEquals("linux-armhf", NativePlatform.folder("Linux", "arm", armhf));
        assertEquals("linux-armel", NativePlatform.folder("Linux", "arm", armel));
        assertEquals("linux-armel", NativePlatform.folder("Linux", "arm", Collections.<String>emptyList()));
        // Only an ARM JVM asks.
        assertEquals("linux-x86_64", NativePlatform.folder("Linux", "amd64", armhf));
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
