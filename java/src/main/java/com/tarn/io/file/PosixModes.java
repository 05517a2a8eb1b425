package com.tarn.io.file;

import java.nio.file.attribute.PosixFilePermission;
import java.util.EnumSet;
import java.util.Set;

/** The nine permission bits as java.nio's permission set and back. */
final class PosixModes {
    // In the order of PosixFilePermission's constants: OWNER_READ (0400) to OTHERS_EXECUTE (01).
    private static final PosixFilePermission[] PERMISSIONS = PosixFilePermission.values();

    private PosixModes() {}

    static Set<PosixFilePermission> toPermissions(int mode) {
        Set<PosixFilePermission> set = EnumSet.noneOf(PosixFilePermission.class);
        for (int i = 0; i < PERMISSIONS.length; i++) {
            if ((mode & (0400 >> i)) != 0) {
                set.add(PERMISSIONS[i]);
            }
        }
        return set;
    }

    static int toBits(Set<PosixFilePermission> permissions) {
        int bits = 0;
        for (PosixFilePermission p : permissions) {
            bits |= 0400 >> p.ordinal();
        }
        return bits;
    }
}
