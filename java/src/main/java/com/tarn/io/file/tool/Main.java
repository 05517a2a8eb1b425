package com.tarn.io.file.tool;

import com.tarn.io.file.NativeLoader;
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
        exit(out, status);
    }

    /**
     * Ends the VM. Where the launchers gave the library by its path, no copy of it waits to be
     * removed at the exit, and nothing else does: the VM halts, once the output is flushed,
     * which spares it what System.exit costs from JDK 21 on (the look-up of a logger for the
     * exit, a search of the class path and the JDK's modules, 4 ms of a 25 ms run).
     */
    private static void exit(PrintStream out, int status) {
        if (System.getProperty(NativeLoader.LIBRARY_PATH_PROPERTY) == null) {
            System.exit(status);
        }
        out.flush();
        System.err.flush();
        Runtime.getRuntime().halt(status);
    }
}
