package com.tarn.io.file;

import java.util.Locale;

/**
 * The loader's decisions, apart from any input and output: which bundled library fits a
 * platform, which C library a process runs on, and whether a directory lies on a file system
 * mounted noexec. The facts come in as arguments, so that each decision can be checked for any
 * platform on any machine.
 */
final class NativePlatform {
    /** Where the bundled libraries sit in the jar, one folder per platform. */
    static final String RESOURCE_ROOT = "/com/tarn/io/file/native/";
    static final String LIBRARY_FILE = "libOrvane.so";

    static final String GLIBC = "glibc";
    static final String MUSL = "musl";

    private NativePlatform() {}

    /** The size of an ELF header of a 32-bit program, whose e_flags lie at offset 36. */
    static final int ELF32_HEADER_SIZE = 52;

    private static final int EM_ARM = 40;
    private static final int EF_ARM_ABI_FLOAT_HARD = 0x400;

    /**
     * The platform's folder name, such as {@code linux-x86_64}: the operating system in lower
     * case without spaces, and the architecture under the name the C toolchains use, so that a
     * JVM's {@code amd64} and {@code arm64} find the same library as {@code x86_64} and
     * {@code aarch64}, and {@code x86} the same as {@code i386}. A 32-bit ARM JVM says
     * {@code arm} for both of Debian's ABIs, which cannot load each other's libraries: the
     * running program's ELF header ({@code exeHeader}, the first bytes of
     * {@code /proc/self/exe}) tells them apart by its hard-float flag, {@code armhf} with it
     * and {@code armel} without. Only when that is no 32-bit little-endian ARM header (it could
     * not be read) does the dynamic loader among the process's mappings (lines of
     * {@code /proc/self/maps}) decide: {@code ld-linux-armhf.so.3} for {@code armhf}, any other
     * for {@code armel}. Any other architecture keeps its own name, and so finds no library
     * built for another one.
     */
    static String folder(String osName, String osArch, byte[] exeHeader, Iterable<String> maps) {
        String os = osName.toLowerCase(Locale.ROOT).replace(" ", "");
        String arch = osArch.toLowerCase(Locale.ROOT);
        switch (arch) {
            case "amd64":
                arch = "x86_64";
                break;
            case "arm64":
                arch = "aarch64";
                break;
            case "x86":
            case "i486":
            case "i586":
            case "i686":
                arch = "i386";
                break;
            case "arm":
                Boolean hard = armHardFloat(exeHeader);
                arch = (hard != null ? hard : hardFloatLoader(maps)) ? "armhf" : "armel";
                break;
            default:
                break;
        }
        return os + "-" + arch;
    }

    /**
     * Whether an ELF header is that of a 32-bit little-endian ARM program built for the
     * hard-float ABI ({@code EF_ARM_ABI_FLOAT_HARD} in {@code e_flags}); null when the bytes
     * are no such header: null, too few, not ELF, 64-bit, big-endian or another machine.
     */
    static Boolean armHardFloat(byte[] header) {
        if (header == null || header.length < 40 || header[0] != 0x7f || header[1] != 'E'
                || header[2] != 'L' || header[3] != 'F') {
            return null;
        }
        // EI_CLASS ELFCLASS32, EI_DATA ELFDATA2LSB, e_machine (offset 18) EM_ARM.
        if (header[4] != 1 || header[5] != 1 || littleEndian(header, 18, 2) != EM_ARM) {
            return null;
        }
        return (littleEndian(header, 36, 4) & EF_ARM_ABI_FLOAT_HARD) != 0;
    }

    private static int littleEndian(byte[] bytes, int offset, int count) {
        int value = 0;
        for (int i = count - 1; i >= 0; i--) {
            value = (value << 8) | (bytes[offset + i] & 0xff);
        }
        return value;
    }

    private static boolean hardFloatLoader(Iterable<String> maps) {
        for (String line : maps) {
            if (line.substring(line.lastIndexOf('/') + 1).startsWith("ld-linux-armhf.so")) {
                return true;
            }
        }
        return false;
    }

    /** The resource path of the bundled library for a platform's folder. */
    static String resource(String folder) {
        return RESOURCE_ROOT + folder + "/" + LIBRARY_FILE;
    }

    /**
     * The C library: the forced value when one is given ({@code glibc} or {@code musl}),
     * otherwise {@code musl} when one of the process's mappings (lines of
     * {@code /proc/self/maps}) is musl's dynamic loader or C library, otherwise {@code glibc}.
     * Both run the same build, which needs only symbols that musl provides too.
     *
     * @throws IllegalArgumentException for a forced value that names neither
     */
    static String libc(String forced, Iterable<String> maps) {
        if (forced != null && !forced.isEmpty()) {
            String value = forced.toLowerCase(Locale.ROOT);
            if (!value.equals(GLIBC) && !value.equals(MUSL)) {
                throw new IllegalArgumentException("'" + forced + "' is neither " + GLIBC
                        + " nor " + MUSL);
            }
            return value;
        }
        for (String line : maps) {
            int slash = line.lastIndexOf('/');
            if (slash < 0) {
                continue;
            }
            String name = line.substring(slash + 1);
            if (name.startsWith("ld-musl-") || name.startsWith("libc.musl-")) {
                return MUSL;
            }
        }
        return GLIBC;
    }

    /**
     * Whether {@code path}, an absolute path free of links, lies on a file system mounted
     * noexec, as lines of {@code /proc/self/mountinfo} tell: the mount with the longest mount
     * point that contains the path decides, and of several at one point the last, which hides
     * the others.
     */
    static boolean onNoexecMount(String path, Iterable<String> mountinfo) {
        int best = -1;
        boolean noexec = false;
        for (String line : mountinfo) {
            String[] fields = line.split(" ");
            if (fields.length < 6) {
                continue;
            }
            String point = unescape(fields[4]);
            boolean contains = point.equals("/") || path.equals(point)
                    || path.startsWith(point + "/");
            if (contains && point.length() >= best) {
                best = point.length();
                noexec = ("," + fields[5] + ",").contains(",noexec,");
            }
        }
        return noexec;
    }

    /** Undoes the octal escapes (such as {@code \040} for a space) of mountinfo's fields. */
    private static String unescape(String field) {
        StringBuilder out = new StringBuilder(field.length());
        for (int i = 0; i < field.length(); i++) {
            char c = field.charAt(i);
            if (c == '\\' && i + 3 < field.length() && isOctal(field, i + 1, 3)) {
                out.append((char) Integer.parseInt(field.substring(i + 1, i + 4), 8));
                i += 3;
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    private static boolean isOctal(String text, int from, int count) {
        for (int i = from; i < from + count; i++) {
            char c = text.charAt(i);
            if (c < '0' || c > '7') {
                return false;
            }
        }
        return true;
    }
}
