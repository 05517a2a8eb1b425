package com.tarn.io.file;

/**
 * Implemented by every exception that {@link PosixFiles} throws for a failed system call. The
 * exceptions are java.nio's own types ({@link java.nio.file.NoSuchFileException},
 * {@link java.nio.file.AccessDeniedException}, ...), so they are caught as java.nio's are;
 * this interface gives the error number of the failed call:
 *
 * <pre>{@code
 * catch (FileSystemException e) {
 *     if (e instanceof PosixException
 *             && ((PosixException) e).errnoName().equals("EROFS")) {
 *         // a read-only file system
 *     }
 * }
 * }</pre>
 */
public interface PosixException {
    /**
     * The error number ({@code errno}) the system call failed with.
     *
     * @return the error number, as the C library of this machine numbers it
     */
    int errno();

    /**
     * The name of the error number's constant, for example {@code "ENOENT"}; it is the same
     * on every architecture, where the numbers are not.
     *
     * @return the constant's name, or the number in decimal when the C library names none
     */
    String errnoName();
}
