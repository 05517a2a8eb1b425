package com.tarn.io.file.tool;

import java.io.PrintStream;
import java.util.Arrays;

/**
 * The training run from which the build makes the launchers' start-up archive: several command
 * lines of the tool in one VM, so that the classes of every one of them (and, for an AOT cache,
 * what they link and resolve) are recorded by the one run that a JDK's recording mode allows.
 * {@code java -cp orvane.jar com.tarn.io.file.tool.Training LINE [--then LINE]...}; the exit
 * status is 0 where every line ended with 0, else 1.
 */
final class Training {
    static final String THEN = "--then";

    private Training() {}

    public static void main(String[] args) {
        // Main itself and what it does before it runs the tool, so that they are recorded too.
        Main.class.getName();
        PrintStream out = StandardOutput.open(CodeSet.ofVm());
        int status = Tool.OK;
        int start = 0;
        for (int end = 0; end <= args.length; end++) {
            if (end == args.length || args[end].equals(THEN)) {
                String[] line = Arrays.copyOfRange(args, start, end);
                if (new Tool(out, System.err, System.getenv()).run(line) != Tool.OK) {
                    status = Tool.FAILED;
                }
                start = end + 1;
            }
        }
        if (StandardOutput.failure(out) != null) {
            status = Tool.FAILED;
        }
        System.exit(status);
    }
}
