package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileSystemException;

/** Stand-in for the errno-to-exception builder of the PosixFiles API. */
final class PosixErrors {
    private PosixErrors() {}

    static IOException exception(int errno, String file, String otherFile) {
        return new Failure(file, otherFile, errno);
    }

    private static final class Failure extends FileSystemException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;

        Failure(String file, String other, int errno) {
            super(file, other, "errno " + errno);
            this.errno = errno;
        }

        @Override public int errno() { return errno; }

        @Override public String errnoName() {
            switch (errno) {
                case 2: return "ENOENT";
                case 18: return "EXDEV";
                case 20: return "ENOTDIR";
                case 17: return "EEXIST";
                case 39: return "ENOTEMPTY";
                case 40: return "ELOOP";
                case 95: return "EOPNOTSUPP";
                default: return Integer.toString(errno);
            }
        }
    }
}
