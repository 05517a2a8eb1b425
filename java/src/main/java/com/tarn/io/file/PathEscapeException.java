package com.tarn.io.file;

import java.nio.file.AccessDeniedException;

/**
 * A path given to a {@link PosixRoot} that leads out of it: an absolute path, a {@code ..} that
 * climbs above the root, or (for a root that follows links, {@link PosixRoot.Links#INSIDE}) a
 * symbolic link whose text is absolute or climbs above it. {@link #getFile()} is the relative
 * path as it was given, {@link #getReason()} says which of these it was. It is an
 * {@link AccessDeniedException}, so code that answers a denied access (a server's 403) answers
 * an escape the same way; its errno is EXDEV, what the kernel answers for a path that leaves
 * a resolution beneath a directory.
 */
public final class PathEscapeException extends AccessDeniedException implements PosixException {
    private static final long serialVersionUID = 1L;

    /** The error number, EXDEV as this machine's C library numbers it. */
    private final int errno;
    /** The error number's constant name, "EXDEV". */
    private final String errnoName;

    PathEscapeException(String file, String otherFile, String reason, int errno,
            String errnoName) {
        super(file, otherFile, reason + " (" + errnoName + ")");
        this.errno = errno;
        this.errnoName = errnoName;
    }

    @Override
    public int errno() {
        return errno;
    }

    @Override
    public String errnoName() {
        return errnoName;
    }
}
