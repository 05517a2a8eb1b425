package com.tarn.io.file.foundationtest;

import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.UnixOrvane;

/**
 * Run in a JVM of its own: loads the library through UnixOrvane and prints
 * "LOADED &lt;place&gt;" or "FAILED &lt;the error's message&gt;". With the argument "wait" it
 * then waits for the end of its standard input, so that a test can look at the files of a
 * JVM that has loaded the library and is still running.
 */
public final class LoadProbe {
    private LoadProbe() {}

    public static void main(String[] args) throws Exception {
        try {
            UnixOrvane.getUserPermissions("/");
            System.out.println("LOADED " + NativeLoader.loadedFrom());
        } catch (UnsatisfiedLinkError e) {
            System.out.println("FAILED " + e.getMessage());
        }
        System.out.flush();
        if (args.length > 0 && args[0].equals("wait")) {
            while (System.in.read() >= 0) {
                // Nothing to do but wait.
            }
        }
    }
}
