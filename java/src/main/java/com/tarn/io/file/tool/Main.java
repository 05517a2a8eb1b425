package com.tarn.io.file.tool;

import java.io.PrintStream;

/**
 * The {@code orvane} command-line tool: {@code java -jar orvane.jar COMMAND ARG...}. See
 * {@code orvane --help}.
 */
public final class Main {
    private Main() {}

    public static void main(String[] args) {
        PrintStream out = StandardOutput.open(CodeSet.ofVm());
        int status = new Tool(out, System.err, System.getenv())
                .run(Relauncher.arguments(args));
        // Output that did not reach its file fails the run, whatever the command made of it.
        String lost = StandardOutput.failure(out);
        if (StandardOutput.BROKEN_PIPE.equals(lost)) {
            // The reader went away (| head): coreutils programs die of SIGPIPE without a word,
            // which a shell reports as 128 + 13. The VM ignores the signal; end as they do.
            status = StandardOutput.SIGPIPE_STATUS;
        } else if (lost != null) {
            System.err.println(Reporter.TOOL + ": write error: " + lost);
            status = Tool.FAILED;
        }
        System.exit(status);
    }
}
