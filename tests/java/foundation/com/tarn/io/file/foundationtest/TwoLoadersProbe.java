package com.tarn.io.file.foundationtest;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Run in a JVM of its own with the jar named by its argument and not on the class path:
 * loads the Java side twice, in two class loaders, calls a native in each and prints
 * "LOADER &lt;n&gt; &lt;place&gt;" per loader.
 */
public final class TwoLoadersProbe {
    private TwoLoadersProbe() {}

    public static void main(String[] args) throws Exception {
        URL jar = new File(args[0]).toURI().toURL();
        // Both stay open to the end, so that the first one's library is still loaded when the
        // second one loads.
        try (URLClassLoader first = new URLClassLoader(new URL[] {jar}, null);
                URLClassLoader second = new URLClassLoader(new URL[] {jar}, null)) {
            report(1, first);
            report(2, second);
        }
    }

    private static void report(int n, ClassLoader loader) throws Exception {
        Class<?> api = Class.forName("com.tarn.io.file.UnixOrvane", true, loader);
        api.getMethod("getUserPermissions", String.class).invoke(null, "/");
        Method from = Class.forName("com.tarn.io.file.NativeLoader", true, loader)
                .getMethod("loadedFrom");
        System.out.println("LOADER " + n + " " + from.invoke(null));
    }
}
