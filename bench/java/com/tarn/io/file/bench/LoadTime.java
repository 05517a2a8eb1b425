package com.tarn.io.file.bench;

import com.tarn.io.file.NativeLoader;

/**
 * One JVM start of bench/load-time: loads the library the way the JVM's properties say, and
 * prints how long {@link NativeLoader#load} took, in microseconds; with the argument "from",
 * also where the library came from, after a tab (which costs a read of /proc/self/maps for
 * the bundled copy, so the timed starts leave it out).
 */
public final class LoadTime {
    private LoadTime() {}

    public static void main(String[] args) {
        long start = System.nanoTime();
        NativeLoader.load();
        long micros = (System.nanoTime() - start) / 1000;
        if (args.length > 0 && args[0].equals("from")) {
            System.out.println(micros + "\t" + NativeLoader.loadedFrom());
        } else {
            System.out.println(micros);
        }
    }
}
