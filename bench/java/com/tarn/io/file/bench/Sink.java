package com.tarn.io.file.bench;

/**
 * Where results go so that the JIT cannot prove them unused: objects are stored in a ring that
 * escapes through a static field, numbers are folded into a sum that is published after every
 * batch. The stores cost a nanosecond or so, the same on every side.
 */
final class Sink {
    private static final int MASK = 1023;
    static final Object[] RING = new Object[MASK + 1];
    static int next;
    static volatile long published;

    private Sink() {}

    /** Keeps {@code o} reachable; returns {@code n}, the number the caller derived from it. */
    static long keep(Object o, long n) {
        RING[next++ & MASK] = o;
        return n;
    }

    /** The object kept last (for the checks that run before any timing). */
    static Object last() {
        return RING[(next - 1) & MASK];
    }

    static void publish(long sum) {
        published += sum;
    }
}
