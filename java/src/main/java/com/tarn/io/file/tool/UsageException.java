package com.tarn.io.file.tool;

/**
 * A command line that the tool cannot run: the tool exits with its status and a hint, 1 for a
 * command's arguments (as GNU's commands do), 2 for the tool's own.
 */
final class UsageException extends Exception {
    private static final long serialVersionUID = 1L;

    private final String command;
    private final int status;

    /**
     * @param command the command whose usage was wrong, or null for the tool's own options
     * @param message what was wrong, without the tool's name
     */
    UsageException(String command, String message) {
        // A command's usage error ends it with 1, as GNU's commands end; the tool's own with 2.
        this(command, message, command != null ? Tool.FAILED : Tool.USAGE);
    }

    private UsageException(String command, String message, int status) {
        super(message);
        this.command = command;
        this.status = status;
    }

    /**
     * An option that is not known where it stands, worded as GNU's option parser words it
     * ({@code unrecognized option '--frob'}, {@code invalid option -- 'x'}) and with GNU's exit
     * status for it, 1.
     */
    static UsageException unknownOption(String command, String arg) {
        String message = arg.startsWith("--") ? "unrecognized option '" + arg + "'"
                : "invalid option -- '" + arg.substring(1, 2) + "'";
        return new UsageException(command, message, Tool.FAILED);
    }

    /** The command whose help the hint points to, or null for the tool's help. */
    String command() {
        return command;
    }

    /** The exit status the tool ends with. */
    int status() {
        return status;
    }
}
