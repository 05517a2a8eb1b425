package com.tarn.io.file;

import java.nio.file.LinkOption;
import java.nio.file.OpenOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermission;
import java.util.Set;

/** java.nio's open options and initial attributes, as the flags and mode of an open. */
final class OpenFlags {
    private OpenFlags() {}

    /**
     * The flags of {@link PosixRootNative#open} for options, as java.nio's newByteChannel
     * reads them: READ when neither WRITE nor APPEND is given; CREATE, CREATE_NEW and
     * TRUNCATE_EXISTING only with writing, CREATE_NEW over CREATE.
     */
    static int of(Set<OpenOption> options) {
        int flags = 0;
        for (OpenOption option : options) {
            flags |= flag(option);
        }
        if ((flags & PosixRootNative.OPEN_APPEND) != 0) {
            if ((flags & PosixRootNative.OPEN_TRUNCATE) != 0) {
                throw new IllegalArgumentException("APPEND + TRUNCATE_EXISTING not allowed");
            }
            flags |= PosixRootNative.OPEN_WRITE;
        }
        if ((flags & PosixRootNative.OPEN_WRITE) == 0) {
            flags &= ~(PosixRootNative.OPEN_CREATE | PosixRootNative.OPEN_CREATE_NEW
                    | PosixRootNative.OPEN_TRUNCATE);
            return flags | PosixRootNative.OPEN_READ;
        }
        if ((flags & PosixRootNative.OPEN_CREATE_NEW) != 0) {
            flags &= ~PosixRootNative.OPEN_CREATE;
        }
        return flags;
    }

    private static int flag(OpenOption option) {
        if (option == null) {
            throw new NullPointerException();
        }
        if (option == LinkOption.NOFOLLOW_LINKS) {
            return PosixRootNative.OPEN_NOFOLLOW;
        }
        if (!(option instanceof StandardOpenOption)) {
            throw new UnsupportedOperationException("'" + option + "' not supported");
        }
        switch ((StandardOpenOption) option) {
            case READ:
                return PosixRootNative.OPEN_READ;
            case WRITE:
                return PosixRootNative.OPEN_WRITE;
            case APPEND:
                return PosixRootNative.OPEN_APPEND;
            case CREATE:
                return PosixRootNative.OPEN_CREATE;
            case CREATE_NEW:
                return PosixRootNative.OPEN_CREATE_NEW;
            case TRUNCATE_EXISTING:
                return PosixRootNative.OPEN_TRUNCATE;
            case SYNC:
                return PosixRootNative.OPEN_SYNC;
            case DSYNC:
                return PosixRootNative.OPEN_DSYNC;
            case SPARSE:
                return 0;
            default:
                // DELETE_ON_CLOSE would remove the file by its path, which a root never uses.
                throw new UnsupportedOperationException("'" + option + "' not supported");
        }
    }

    /**
     * The mode of a file created with these attributes: a {@code posix:permissions} one's
     * bits, else 0666 (the kernel then takes the umask off).
     */
    static int mode(FileAttribute<?>... attributes) {
        int mode = 0666;
        for (FileAttribute<?> attribute : attributes) {
            String name = attribute.name();
            if (!name.equals("posix:permissions") && !name.equals("unix:permissions")) {
                throw new UnsupportedOperationException("'" + name
                        + "' not supported as initial attribute");
            }
            mode = 0;
            for (Object permission : (Set<?>) attribute.value()) {
                mode |= 0400 >> ((PosixFilePermission) permission).ordinal();
            }
        }
        return mode;
    }
}
