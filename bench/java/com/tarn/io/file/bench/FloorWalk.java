package com.tarn.io.file.bench;

/**
 * The floor of a walk in this virtual machine (bench/floor/floor_walk.cpp): getdents64,
 * fstatat of every entry and openat of every directory, relative to descriptors, in C++.
 */
final class FloorWalk {
    private FloorWalk() {}

    /** Loads the floor library. */
    static void load(String library) {
        System.load(library);
    }

    /** The entries of the tree at top, itself included; -1 when top cannot be read. */
    static native long walk(String top);
}
