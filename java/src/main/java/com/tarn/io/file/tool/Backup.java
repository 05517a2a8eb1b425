package com.tarn.io.file.tool;

import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFiles;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.math.BigInteger;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/**
 * The backups of GNU's {@code --backup[=CONTROL]}, {@code -b} and {@code -S SUFFIX}: which kind
 * (CONTROL, else the VERSION_CONTROL variable, else {@code existing}), and the backup's name
 * for a file, made of the file's name bytes.
 */
final class Backup {
    /** The kinds, by GNU's names. */
    enum Kind {
        NONE, SIMPLE, EXISTING, NUMBERED
    }

    private static final String[] NAMES = {"none", "off", "simple", "never", "existing", "nil",
        "numbered", "t"};
    private static final Kind[] KINDS = {Kind.NONE, Kind.NONE, Kind.SIMPLE, Kind.SIMPLE,
        Kind.EXISTING, Kind.EXISTING, Kind.NUMBERED, Kind.NUMBERED};

    final Kind kind;
    private final byte[] suffix;

    private Backup(Kind kind, byte[] suffix) {
        this.kind = kind;
        this.suffix = suffix;
    }

    /**
     * The backups asked for: none unless {@code wanted}.
     *
     * @param control the CONTROL given, or null
     * @param suffix the suffix given (its bytes), or null for SIMPLE_BACKUP_SUFFIX or {@code ~}
     * @throws UsageException for a CONTROL that names no kind, in GNU's words
     */
    static Backup of(String command, boolean wanted, String control, byte[] suffix)
            throws UsageException {
        if (!wanted) {
            return new Backup(Kind.NONE, null);
        }
        String what = "backup type";
        if (control == null || control.isEmpty()) {
            control = System.getenv("VERSION_CONTROL");
            what = "$VERSION_CONTROL";
        }
        Kind kind = control == null || control.isEmpty() ? Kind.EXISTING : kind(command, control,
                what);
        if (suffix == null) {
            String env = System.getenv("SIMPLE_BACKUP_SUFFIX");
            suffix = env == null ? null : env.getBytes(CodeSet.ofVm());
        }
        // A suffix with a slash in it, or none, is GNU's default.
        if (suffix == null || suffix.length == 0 || indexOf(suffix, (byte) '/') >= 0) {
            suffix = new byte[] {'~'};
        }
        return new Backup(kind, suffix);
    }

    /** The kind a CONTROL names: in full, or by a prefix of names that all mean one kind. */
    private static Kind kind(String command, String control, String what) throws UsageException {
        Kind found = null;
        boolean ambiguous = false;
        for (int i = 0; i < NAMES.length; i++) {
            if (NAMES[i].equals(control)) {
                return KINDS[i];
            }
            if (NAMES[i].startsWith(control)) {
                ambiguous |= found != null && found != KINDS[i];
                found = KINDS[i];
            }
        }
        if (found != null && !ambiguous) {
            return found;
        }
        throw new UsageException(command, (ambiguous ? "ambiguous" : "invalid") + " argument "
                + GnuText.locale(control) + " for " + GnuText.locale(what) + "\n"
                + "Valid arguments are:\n  - " + GnuText.locale("none") + ", "
                + GnuText.locale("off") + "\n  - " + GnuText.locale("simple") + ", "
                + GnuText.locale("never") + "\n  - " + GnuText.locale("existing") + ", "
                + GnuText.locale("nil") + "\n  - " + GnuText.locale("numbered") + ", "
                + GnuText.locale("t"));
    }

    /**
     * The name the backup of the entry {@code base} in the directory {@code dir} gets: only
     * its last name ({@code base~}, {@code base.~3~}).
     */
    byte[] nameFor(byte[] dir, byte[] base) {
        if (kind == Kind.SIMPLE) {
            return concat(base, suffix);
        }
        BigInteger highest = highestNumbered(dir, base);
        if (highest == null && kind == Kind.EXISTING) {
            return concat(base, suffix);
        }
        BigInteger next = highest == null ? BigInteger.ONE : highest.add(BigInteger.ONE);
        return concat(base, (".~" + next + "~").getBytes(StandardCharsets.US_ASCII));
    }

    /** The highest N of the entries {@code base.~N~} in dir, or null for none. */
    private static BigInteger highestNumbered(byte[] dir, byte[] base) {
        List<PosixEntry> entries;
        try {
            entries = PosixFiles.list(dir);
        } catch (IOException | RuntimeException e) {
            return null;
        }
        BigInteger highest = null;
        for (PosixEntry entry : entries) {
            byte[] name = entry.name();
            int at = base.length + 2;
            if (name.length < base.length + 4 || name[name.length - 1] != '~'
                    || !Arrays.equals(Arrays.copyOf(name, base.length), base)
                    || name[base.length] != '.' || name[base.length + 1] != '~'
                    || name[at] < '1' || name[at] > '9') {
                continue;
            }
            int end = at;
            while (end < name.length - 1 && name[end] >= '0' && name[end] <= '9') {
                end++;
            }
            if (end != name.length - 1) {
                continue;
            }
            BigInteger n = new BigInteger(new String(name, at, end - at,
                    StandardCharsets.US_ASCII));
            if (highest == null || n.compareTo(highest) > 0) {
                highest = n;
            }
        }
        return highest;
    }

    private static int indexOf(byte[] bytes, byte b) {
        for (int i = 0; i < bytes.length; i++) {
            if (bytes[i] == b) {
                return i;
            }
        }
        return -1;
    }

    static byte[] concat(byte[]... parts) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[] part : parts) {
            out.write(part, 0, part.length);
        }
        return out.toByteArray();
    }
}
