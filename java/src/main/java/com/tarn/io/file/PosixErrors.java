package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.FileSystemException;

/** Stand-in for the errno-to-exception builder of the PosixFiles API. */
final class PosixErrors {
    private PosixErrors() {}

    static IOException exception(int errno, String file, String otherFile) {
        return new FileSystemException(file, otherFile, "errno " + errno);
    }
}
