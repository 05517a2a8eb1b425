package com.tarn.io.file.bench;

/**
 * One call under measurement. It returns a number derived from its result (the result itself
 * for an int or a long, a length or a count for an object, which it also hands to {@link Sink}),
 * so that every call's result is consumed.
 */
@FunctionalInterface
interface Op {
    long run() throws Exception;
}
