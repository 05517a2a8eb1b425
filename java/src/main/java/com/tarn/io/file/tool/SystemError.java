package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import com.tarn.io.file.SystemErrors;
import java.io.IOException;

/**
 * An errno the tool finds itself, where GNU's command gets it from a call it makes and the
 * tool needs none (an empty name reaches no system call: ENOENT), told as a failed call's.
 */
final class SystemError extends IOException implements PosixException {
    private static final long serialVersionUID = 1L;

    private final String name;

    /** @param name the errno's constant name, such as {@code "ENOTDIR"} */
    SystemError(String name) {
        super(name);
        this.name = name;
    }

    @Override
    public int errno() {
        return SystemErrors.number(name);
    }

    @Override
    public String errnoName() {
        return name;
    }
}
