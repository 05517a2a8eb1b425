package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import java.io.IOException;

/**
 * The reasons the tool gives for a failed change of mode or owner made relative to a
 * directory (in a walk): the same words as the library's own mode and owner writes give for
 * the same errno, so that a line reads alike with -R and without.
 */
enum WriteReasons {
    MODE(new String[][] {
        {"EACCES", "Could not access file for permissions change.  Permission denied."},
    }),
    OWNER(new String[][] {
        {"EACCES", "Could not change ownership of file.  Permission denied."},
        {"EPERM", "Could not change ownership of file.  Permission denied."},
        {"EROFS", "Could not change ownership of file.  Permission denied."},
    });

    private static final String NOT_FOUND =
            "File does not exist on system or the file name was too long.";
    private static final String[] NOT_FOUND_ERRNOS = {"ENOENT", "ENOTDIR", "ENAMETOOLONG"};
    private static final String OTHER = "Unknown system error occured.";

    /** {errno name, reason}, before the not-found rows and the reason for every other errno. */
    private final String[][] rules;

    WriteReasons(String[][] rules) {
        this.rules = rules;
    }

    /** The error line's text for the failure: the reason, the errno's name and description. */
    String of(IOException e) {
        if (!(e instanceof PosixException)) {
            return Tree.reason(e);
        }
        String name = ((PosixException) e).errnoName();
        return ErrorMessage.of(reason(name), Errnos.byName(name));
    }

    private String reason(String errnoName) {
        for (String[] rule : rules) {
            if (rule[0].equals(errnoName)) {
                return rule[1];
            }
        }
        for (String notFound : NOT_FOUND_ERRNOS) {
            if (notFound.equals(errnoName)) {
                return NOT_FOUND;
            }
        }
        return OTHER;
    }
}
