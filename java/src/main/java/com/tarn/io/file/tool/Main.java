package com.tarn.io.file.tool;

/**
 * The {@code orvane} command-line tool: {@code java -jar orvane.jar COMMAND ARG...}. See
 * {@code orvane --help}.
 */
public final class Main {
    private Main() {}

    public static void main(String[] args) {
        System.exit(new Tool(System.out, System.err, System.getenv())
                .run(Relauncher.arguments(args)));
    }
}
