package com.tarn.io.file;

import java.nio.file.ClosedDirectoryStreamException;

/**
 * A directory descriptor shared by the entries read from it and the operations made relative
 * to it. It is closed once it is closed and no call is using it, so a close from one thread
 * never lets a call of another reach a descriptor number the process has since reused.
 */
final class DirectoryHandle {
    private final int fd;
    private int users;
    private boolean closed;
    private boolean released;

    DirectoryHandle(int fd) {
        this.fd = fd;
    }

    /** The descriptor, held for one call until {@link #release()}. */
    synchronized int acquire() {
        if (closed) {
            throw new ClosedDirectoryStreamException();
        }
        users++;
        return fd;
    }

    synchronized void release() {
        if (--users == 0 && closed) {
            free();
        }
    }

    synchronized void close() {
        closed = true;
        if (users == 0) {
            free();
        }
    }

    private void free() {
        if (!released) {
            released = true;
            PosixTreeNative.close(fd);
        }
    }
}
