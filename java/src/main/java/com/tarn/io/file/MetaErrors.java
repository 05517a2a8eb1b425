package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileSystemException;

/**
 * The exceptions of the permission facts beside the mode: those of {@link PosixErrors}, and
 * one that names the offending part of a request in its reason ("Operation not supported
 * (EOPNOTSUPP): flag C").
 */
final class MetaErrors {
    private MetaErrors() {}

    /** The exception for errno on file, its reason followed by what part failed. */
    static IOException exception(int errno, String file, String part) {
        return new Detailed(file, errno, PosixErrors.name(errno),
                PosixErrors.reason(errno) + ": " + part);
    }

    /** A refusal before any system call: EINVAL's exception with the offending part. */
    static IOException invalid(String file, String part) {
        return new Detailed(file, EINVAL, "EINVAL", "Invalid argument (EINVAL): " + part);
    }

    /** Linux's EINVAL, the same number on every machine. */
    static final int EINVAL = 22;

    private static final class Detailed extends FileSystemException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;

        Detailed(String file, int errno, String name, String reason) {
            super(file, null, reason);
            this.errno = errno;
            this.name = name;
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
    }
}
