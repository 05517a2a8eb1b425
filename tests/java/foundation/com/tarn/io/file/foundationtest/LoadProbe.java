package com.tarn.io.file.foundationtest;

import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.UnixOrvane;

/**
 * Run in a JVM of its own: loads the library through UnixOrvane and prints
 * "LOADED &lt;place&gt;" or "FAILED &lt;the error's message&gt;".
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
    }
}
