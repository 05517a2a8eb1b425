package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.DirectoryNotEmptyException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.FileSystemLoopException;
import java.nio.file.NoSuchFileException;
import java.nio.file.NotDirectoryException;
import java.nio.file.NotLinkException;

/**
 * The exception for a failed system call, built from its errno: the java.nio type for that
 * errno, with {@code getFile()} the path, {@code getReason()} the C library's text and the
 * errno's name ("No such file or directory (ENOENT)"), and the errno through
 * {@link PosixException}. The errno is told by its constant's name, which the library reads
 * from the C library's headers, so the numbering of the architecture does not matter.
 */
final class PosixErrors {
    private PosixErrors() {}

    /** The errno's constant name, or its number in decimal. */
    static String name(int errno) {
        String name = PosixNative.errnoName(errno);
        return name != null ? name : Integer.toString(errno);
    }

    /** "No such file or directory (ENOENT)". */
    static String reason(int errno) {
        return PosixNative.errnoText(errno) + " (" + name(errno) + ")";
    }

    /**
     * The exception for errno from a call on file (and otherFile, the second path of a call
     * that takes two; null when there is none).
     */
    static IOException exception(int errno, String file, String otherFile) {
        return exception(errno, name(errno), file, otherFile);
    }

    /** As {@link #exception}, with EINVAL, readlink's answer for a file that is no link, a
     * {@link NotLinkException}. */
    static IOException linkException(int errno, String file) {
        String name = name(errno);
        if (name.equals("EINVAL")) {
            return new NotLink(file, errno, name);
        }
        return exception(errno, name, file, null);
    }

    private static IOException exception(int errno, String name, String file, String other) {
        switch (name) {
            case "ENOENT":
                return new NoSuchFile(file, other, errno, name);
            case "EACCES":
            case "EPERM":
                return new AccessDenied(file, other, errno, name);
            case "EEXIST":
                return new AlreadyExists(file, other, errno, name);
            case "ENOTDIR":
                return new NotDirectory(file, errno, name);
            case "ELOOP":
                return new Loop(file, errno, name);
            case "ENOTEMPTY":
                return new NotEmpty(file, errno, name);
            default:
                return new Other(file, other, errno, name);
        }
    }

    /** FileSystemException's message, with the reason of our own. */
    private static String message(FileSystemException e) {
        StringBuilder text = new StringBuilder();
        if (e.getFile() != null) {
            text.append(e.getFile());
        }
        if (e.getOtherFile() != null) {
            text.append(" -> ").append(e.getOtherFile());
        }
        return text.append(": ").append(e.getReason()).toString();
    }

    private static final class NoSuchFile extends NoSuchFileException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;

        NoSuchFile(String file, String other, int errno, String name) {
            super(file, other, reason(errno));
            this.errno = errno;
            this.name = name;
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
    }

    private static final class AccessDenied extends AccessDeniedException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;

        AccessDenied(String file, String other, int errno, String name) {
            super(file, other, reason(errno));
            this.errno = errno;
            this.name = name;
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
    }

    private static final class AlreadyExists extends FileAlreadyExistsException
            implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;

        AlreadyExists(String file, String other, int errno, String name) {
            super(file, other, reason(errno));
            this.errno = errno;
            this.name = name;
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
    }

    private static final class NotLink extends NotLinkException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;

        NotLink(String file, int errno, String name) {
            super(file, null, reason(errno));
            this.errno = errno;
            this.name = name;
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
    }

    // The next three have no constructor that takes a reason: they keep their own.
    private static final class NotDirectory extends NotDirectoryException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;
        private final String reason;

        NotDirectory(String file, int errno, String name) {
            super(file);
            this.errno = errno;
            this.name = name;
            this.reason = reason(errno);
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
        @Override public String getReason() { return reason; }
        @Override public String getMessage() { return message(this); }
    }

    private static final class Loop extends FileSystemLoopException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;
        private final String reason;

        Loop(String file, int errno, String name) {
            super(file);
            this.errno = errno;
            this.name = name;
            this.reason = reason(errno);
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
        @Override public String getReason() { return reason; }
        @Override public String getMessage() { return message(this); }
    }

    private static final class NotEmpty extends DirectoryNotEmptyException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;
        private final String reason;

        NotEmpty(String file, int errno, String name) {
            super(file);
            this.errno = errno;
            this.name = name;
            this.reason = reason(errno);
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
        @Override public String getReason() { return reason; }
        @Override public String getMessage() { return message(this); }
    }

    private static final class Other extends FileSystemException implements PosixException {
        private static final long serialVersionUID = 1L;
        private final int errno;
        private final String name;

        Other(String file, String other, int errno, String name) {
            super(file, other, reason(errno));
            this.errno = errno;
            this.name = name;
        }

        @Override public int errno() { return errno; }
        @Override public String errnoName() { return name; }
    }
}
