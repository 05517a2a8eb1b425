package com.tarn.io.file;

import java.io.IOException;
import java.nio.channels.ClosedChannelException;

/**
 * The descriptor of a file a {@link PosixRoot} opened, under its streams and channels: every
 * read and write is made on it, never on a path. It is closed exactly once, when it is closed
 * and no call is using it, so a close from one thread never lets a call of another reach a
 * descriptor number the process has since reused.
 */
final class HeldFile {
    private final int fd;
    private final String shown;
    private int users;
    private boolean closed;
    private boolean freed;

    HeldFile(int fd, String shown) {
        this.fd = fd;
        this.shown = shown;
    }

    /** The descriptor, held for one call until {@link #release()}. */
    synchronized int acquire() throws ClosedChannelException {
        if (closed) {
            throw new ClosedChannelException();
        }
        users++;
        return fd;
    }

    synchronized void release() {
        if (--users == 0 && closed) {
            free();
        }
    }

    synchronized boolean isOpen() {
        return !closed;
    }

    /** Closes it, at once when no call uses it (a failed close(2) is thrown), else after. */
    void close() throws IOException {
        int errno;
        synchronized (this) {
            if (closed) {
                return;
            }
            closed = true;
            if (users > 0) {
                return;
            }
            errno = free();
        }
        if (errno != 0) {
            throw PosixErrors.exception(errno, shown, null);
        }
    }

    private int free() {
        if (freed) {
            return 0;
        }
        freed = true;
        return PosixTreeNative.close(fd);
    }

    /** Reads once into b: the count, -1 at the end (0 when len is 0). */
    int read(byte[] b, int off, int len, long position) throws IOException {
        if (len == 0) {
            return 0;
        }
        int[] errno = new int[1];
        int got;
        int held = acquire();
        try {
            got = PosixRootNative.read(held, b, off, len, position, errno);
        } finally {
            release();
        }
        if (got < 0) {
            throw PosixErrors.exception(errno[0], shown, null);
        }
        return got == 0 ? -1 : got;
    }

    /** Writes the whole of b's bytes from off (at position and on, when it is 0 or more). */
    void write(byte[] b, int off, int len, long position) throws IOException {
        int[] errno = new int[1];
        int held = acquire();
        try {
            while (len > 0) {
                int put = PosixRootNative.write(held, b, off, len, position, errno);
                if (put < 0) {
                    throw PosixErrors.exception(errno[0], shown, null);
                }
                off += put;
                len -= put;
                if (position >= 0) {
                    position += put;
                }
            }
        } finally {
            release();
        }
    }

    long seek(long offset, int whence) throws IOException {
        int[] errno = new int[1];
        long at;
        int held = acquire();
        try {
            at = PosixRootNative.seek(held, offset, whence, errno);
        } finally {
            release();
        }
        if (at < 0) {
            throw PosixErrors.exception(errno[0], shown, null);
        }
        return at;
    }

    long size() throws IOException {
        int[] errno = new int[1];
        long size;
        int held = acquire();
        try {
            size = PosixRootNative.size(held, errno);
        } finally {
            release();
        }
        if (size < 0) {
            throw PosixErrors.exception(errno[0], shown, null);
        }
        return size;
    }

    void truncate(long size) throws IOException {
        int errno;
        int held = acquire();
        try {
            errno = PosixRootNative.truncate(held, size);
        } finally {
            release();
        }
        if (errno != 0) {
            throw PosixErrors.exception(errno, shown, null);
        }
    }
}
