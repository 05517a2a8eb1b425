package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;

/**
 * A file's twelve mode bits, read and written through the library: the triplets through the
 * permission calls, the set-id and sticky bits through their own calls.
 */
final class ModeAccess {
    private static final int[] SPECIAL_BITS = {
        ModeFormat.SET_UID, ModeFormat.SET_GID, ModeFormat.STICKY
    };

    private ModeAccess() {}

    /** The file's mode bits (07777 at most); a symbolic link's own. */
    static int read(String path) throws OrvaneIOException {
        int mode = UnixOrvane.getUserPermissions(path) << 6
                | UnixOrvane.getGroupPermissions(path) << 3
                | UnixOrvane.getWorldPermissions(path);
        if (UnixOrvane.isSetUIDBit(path) != 0) {
            mode |= ModeFormat.SET_UID;
        }
        if (UnixOrvane.isSetGIDBit(path) != 0) {
            mode |= ModeFormat.SET_GID;
        }
        if (UnixOrvane.isSetStickyBit(path) != 0) {
            mode |= ModeFormat.STICKY;
        }
        return mode;
    }

    /**
     * Changes the file's mode from {@code current} to {@code target}. Special bits that go are
     * cleared first and those that come are set last, so that no state in between carries a
     * set-id or sticky bit together with permissions that the old or the new mode lacks: on the
     * way from 4700 to 0777 the file would otherwise be set-uid and world-writable for a moment.
     */
    static void write(String path, int current, int target) throws OrvaneIOException {
        for (int bit : SPECIAL_BITS) {
            if ((current & bit) != 0 && (target & bit) == 0) {
                setSpecial(path, bit, 0);
            }
        }
        UnixOrvane.setPermissions(path, target >> 6 & 7, target >> 3 & 7, target & 7);
        for (int bit : SPECIAL_BITS) {
            if ((current & bit) == 0 && (target & bit) != 0) {
                setSpecial(path, bit, 1);
            }
        }
    }

    private static void setSpecial(String path, int bit, int on) throws OrvaneIOException {
        if (bit == ModeFormat.SET_UID) {
            UnixOrvane.setUIDBit(path, on);
        } else if (bit == ModeFormat.SET_GID) {
            UnixOrvane.setGIDBit(path, on);
        } else {
            UnixOrvane.setStickyBit(path, on);
        }
    }
}
