package com.tarn.io.file.bench;

import java.io.IOException;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The floor inside this virtual machine: the system calls of each operation, made by the
 * Google Benchmark benchmarks of the floor library (bench/floor) on the calling thread. Its
 * samples are taken between the Java sides' batches, so that all sides of a row see the machine
 * in the same state.
 *
 * <p>The library also holds the bare JNI natives: for the operations where it makes sense, the
 * least that any native can do for the same system calls (borrow the path's UTF-8 bytes, make the
 * calls, give the bytes back), with no conversion, no log and no error mapping. Their column
 * shows what the Java-to-native call itself costs.
 */
final class Floor {
    private Floor() {}

    /** Loads the floor library and registers its benchmarks on the fixture's paths. */
    static void load(String library, Fixture f, double sampleSeconds) {
        System.load(library);
        init(f.dir(), f.user(), f.group(), sampleSeconds);
    }

    private static native void init(String dir, String user, String group, double minSeconds);

    /** One run of the floor benchmark {@code name}: nanoseconds per iteration. */
    static native double measure(String name);

    private static native int bareLstat(String path);

    private static native int bareHeldChmod(String path);

    private static native int bareLchown(String path, int uid, int gid);

    private static native String bareReadlink(String path);

    private static native int bareSymlink(String link, String target);

    private static native int bareUnlink(String path);

    private static native long bareStatfs(String path, boolean free);

    private static native int partCall(String path);

    private static native int partLength(String path);

    private static native int partRegion(String path);

    private static native int partUtfChars(String path);

    private static native int partHeldPathLstat(String path);

    private static native int partRegionLstat(String path);

    /** One part of a status read: a native, and whether it makes the status call. */
    record Part(String name, boolean statusCall, Op op) {}

    /**
     * The parts of a status read, each a native that does one more part of it than the one
     * before, in the order that bench/call-parts prints them, and the bare JNI side of
     * {@code getUserPermissions}; all on the fixture's file.
     */
    static List<Part> callParts(Fixture f) {
        String file = f.file();
        return List.of(
                new Part("the call alone (an empty native taking the path)", false,
                        () -> partCall(file)),
                new Part("the call, GetStringLength", false, () -> partLength(file)),
                new Part("the call, GetStringLength, GetStringRegion, a copy", false,
                        () -> partRegion(file)),
                new Part("the call, GetStringUTFChars, ReleaseStringUTFChars", false,
                        () -> partUtfChars(file)),
                new Part("the call, the status call on a path held in C", true,
                        () -> check(partHeldPathLstat(file))),
                new Part("the call, GetStringLength, GetStringRegion, a copy, the status call",
                        true, () -> check(partRegionLstat(file))),
                new Part("bare JNI: GetStringUTFChars, lstat, ReleaseStringUTFChars", true,
                        () -> check(bareLstat(file))));
    }

    /** The bare JNI side of the operations that have one. */
    static Map<String, Op> bareOps(Fixture f) {
        String file = f.file();
        String link = f.link();
        Map<String, Op> ops = new HashMap<>();
        for (String name : new String[] {"getUserPermissions", "getGroupPermissions",
                "getWorldPermissions", "isSetUIDBit", "isSetGIDBit", "isSetStickyBit"}) {
            ops.put(name, () -> check(bareLstat(file)));
        }
        ops.put("isSymLink", () -> check(bareLstat(link)));
        for (String name : new String[] {"setUserPermissions", "setGroupPermissions",
                "setWorldPermissions", "setPermissions", "setUIDBit", "setGIDBit",
                "setStickyBit"}) {
            ops.put(name, () -> check(bareHeldChmod(file)));
        }
        ops.put("setFileOwner by id", () -> check(bareLchown(file, f.uid(), -1)));
        ops.put("setFileGroup by id", () -> check(bareLchown(file, -1, f.gid())));
        ops.put("getSymLinkValue", () -> {
            String text = bareReadlink(link);
            if (text == null) throw new IOException("readlink failed");
            return Sink.keep(text, text.length());
        });
        ops.put("createSymLink + symlinkDelete", () -> {
            check(bareSymlink(f.newLink(), f.linkText()));
            return check(bareUnlink(f.newLink()));
        });
        ops.put("getFreeSpace", () -> check(bareStatfs(f.dir(), true)));
        ops.put("getFileSystemSize", () -> check(bareStatfs(f.dir(), false)));
        return ops;
    }

    private static long check(long rc) throws IOException {
        if (rc < 0) throw new IOException("bare JNI native failed");
        return rc;
    }
}
