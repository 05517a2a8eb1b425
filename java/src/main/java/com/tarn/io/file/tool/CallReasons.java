package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import java.io.IOException;

/**
 * The reasons the tool gives for a failed call it makes by descriptor or with a name's exact
 * bytes (a walk's changes, a name the library could not be given): the same words as the
 * library's own call gives for the same errno, so that a line reads alike either way.
 */
enum CallReasons {
    // The reason for every other errno comes from Names: the arguments of an enum's values
    // cannot name the enum's own static fields.
    MODE(Names.OTHER, new String[][] {
        {"EACCES", "Could not access file for permissions change.  Permission denied."},
    }),
    OWNER(Names.OTHER, new String[][] {
        {"EACCES", "Could not change ownership of file.  Permission denied."},
        {"EPERM", "Could not change ownership of file.  Permission denied."},
        {"EROFS", "Could not change ownership of file.  Permission denied."},
    }),
    READLINK("System error occured.", new String[][] {
        {"EACCES", "Could not query file for information.  Permission denied."},
    }),
    SYMLINK(Names.OTHER, new String[][] {}),
    UNLINK(Names.OTHER, new String[][] {
        {"EACCES", Names.REMOVE_DENIED},
        {"EBUSY", Names.REMOVE_DENIED},
        {"ENOENT", Names.LINK_NOT_FOUND},
        {"ENOTDIR", Names.LINK_NOT_FOUND},
        {"ENAMETOOLONG", Names.LINK_NOT_FOUND},
    }),
    STATUS(Names.OTHER, new String[][] {
        {"EACCES", "Could not query file for information.  Permission denied."},
    }),
    SPACE(Names.SPACE_OTHER, new String[][] {
        {"EACCES", "Could not access denoted path for space determination.  Permission denied."},
        {"ENOENT", Names.SPACE_NOT_FOUND},
        {"ENOTDIR", Names.SPACE_NOT_FOUND},
        {"ENAMETOOLONG", Names.SPACE_NOT_FOUND},
    });

    private static final String NOT_FOUND =
            "File does not exist on system or the file name was too long.";
    private static final String[] NOT_FOUND_ERRNOS = {"ENOENT", "ENOTDIR", "ENAMETOOLONG"};
    /** {errno name, reason}, before the not-found rows and the reason for every other errno. */
    private final String[][] rules;
    private final String other;

    CallReasons(String other, String[][] rules) {
        this.other = other;
        this.rules = rules;
    }

    /** The error line's text for the failure: the reason, the errno's name and description. */
    String of(IOException e) {
        if (!(e instanceof PosixException)) {
            return Tree.reason(e);
        }
        return ofErrno(((PosixException) e).errnoName());
    }

    /** The error line's text for the errno of that name. */
    String ofErrno(String name) {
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
        return other;
    }

    private static final class Names {
        static final String OTHER = "Unknown system error occured.";
        static final String SPACE_OTHER = "An unexpected OS error occurred while performing the "
                + "operation.  Please refer to the system errno table for specifics.";
        static final String SPACE_NOT_FOUND =
                "The path does not exist on the system or the path was too long.";
        static final String REMOVE_DENIED =
                "Could not access symlink for removal.  Permission denied.";
        static final String LINK_NOT_FOUND =
                "Symlink does not exist on system or the symlink name was too long.";
    }
}
