package com.tarn.io.file.tool;

/** The texts of {@code --help}: the tool's, with its commands, and each command's. */
final class HelpText {
    private HelpText() {}

    static String tool() {
        StringBuilder text = new StringBuilder();
        text.append("Usage: orvane [--debug] [--trace] COMMAND [ARG]...   (options before COMMAND)\n")
                .append("       orvane COMMAND --help\n")
                .append("       orvane --help | --version\n")
                .append("\n")
                .append("Reads and changes Unix file facts through the Orvane library. Symbolic links\n")
                .append("are never followed: every command acts on a link itself.\n")
                .append("\n")
                .append("Commands:\n");
        int width = 0;
        for (Command command : Commands.all()) {
            width = Math.max(width, command.synopsis().length());
        }
        for (Command command : Commands.all()) {
            text.append(String.format("  %-" + width + "s  %s%n", command.synopsis(),
                    command.summary()));
        }
        text.append("\n")
                .append("Options:\n")
                .append("  --debug    switch on the library's debug log (on standard output)\n")
                .append("  --trace    switch on the library's entry and exit lines\n")
                .append("  --help     show this help; COMMAND --help shows a command's\n")
                .append("  --version  show the version and where the library was loaded from\n")
                .append("\n")
                .append("The library reads its log switches from the environment when it is loaded\n")
                .append("(__JNI_ORVANE_DEBUG, __JNI_ORVANE_ENTRYEXIT). The orvane launcher sets them\n")
                .append("for --debug and --trace; run with java -jar, the tool starts a second Java VM\n")
                .append("with them set.\n")
                .append("\n")
                .append("Errors are reported as 'orvane: PATH: MESSAGE (ERRNO: DESCRIPTION)' on\n")
                .append("standard error, DESCRIPTION being the system's words for the error number.\n")
                .append("Exit status: 0 on success, 1 when any path failed (the others are still\n")
                .append("done) or for a command's usage error, as GNU's commands exit, 2 for a\n")
                .append("usage error of the tool's own options.\n");
        return text.toString();
    }

    static String command(Command command) {
        return "Usage: orvane " + command.synopsis() + "\n\n" + command.help();
    }
}
