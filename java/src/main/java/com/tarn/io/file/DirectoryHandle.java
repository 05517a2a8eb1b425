package com.tarn.io.file;

import java.nio.file.ClosedDirectoryStreamException;

/**
 * A directory descriptor shared by the entries read from it and the operations made relative
 * to it. It is closed once it is closed and no call is using it, so a close from one thread
 * never lets a call of another reach a descriptor number the process has since reused.
 *
 * <p>A walk that holds too many descriptors suspends a handle: its descriptor is closed the
 * same way, and calls fail as on a closed handle, until the walk resumes it with a descriptor
 * of the same directory, reopened and checked (or with the old one, when a call of another
 * thread kept that open meanwhile).
 */
final class DirectoryHandle {
    private int fd;
    private int users;
    /** Closed for good. */
    private boolean closed;
    /** Closed until {@link #resume}. */
    private boolean suspended;
    /** Whether fd is a descriptor of this handle still to be closed. */
    private boolean held = true;

    DirectoryHandle(int fd) {
        this.fd = fd;
    }

    /** The descriptor, held for one call until {@link #release()}. */
    synchronized int acquire() {
        if (closed || suspended) {
            throw new ClosedDirectoryStreamException();
        }
        users++;
        return fd;
    }

    synchronized void release() {
        if (--users == 0 && (closed || suspended)) {
            free();
        }
    }

    synchronized void close() {
        closed = true;
        if (users == 0) {
            free();
        }
    }

    /** Closes the descriptor (once no call uses it) until {@link #resume}. */
    synchronized void suspend() {
        suspended = true;
        if (users == 0) {
            free();
        }
    }

    /** Whether the handle is suspended. */
    synchronized boolean isSuspended() {
        return suspended;
    }

    /**
     * Ends a suspension with the descriptor still held, when a call kept it open: true then.
     * False when the handle needs a descriptor reopened.
     */
    synchronized boolean resumeHeld() {
        if (!held || closed) {
            return false;
        }
        suspended = false;
        return true;
    }

    /** Ends a suspension with a new descriptor of the same directory, which it then owns. */
    synchronized void resume(int reopened) {
        fd = reopened;
        held = true;
        suspended = false;
        if (closed && users == 0) {
            free();
        }
    }

    private void free() {
        if (held) {
            held = false;
            PosixTreeNative.close(fd);
        }
    }
}
