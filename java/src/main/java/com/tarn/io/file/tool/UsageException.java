package com.tarn.io.file.tool;

/** A command line that the tool cannot run: the tool exits with status 2 and a hint. */
final class UsageException extends Exception {
    private static final long serialVersionUID = 1L;

    private final String command;

    /**
     * @param command the command whose usage was wrong, or null for the tool's own options
     * @param message what was wrong, without the tool's name
     */
    UsageException(String command, String message) {
        super(message);
        this.command = command;
    }

    /** The command whose help the hint points to, or null for the tool's help. */
    String command() {
        return command;
    }
}
