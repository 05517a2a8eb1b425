package com.tarn.io.file.bench;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Times the sides of one operation in this virtual machine, interleaved: every round takes one
 * sample of each side in turn (in an order that rotates from round to round), so that a change
 * in the machine's speed hits all sides alike. A sample of a Java side is a batch of calls timed
 * as a whole with {@link System#nanoTime()}; a sample of the floor is one Google Benchmark run.
 * Warm-up goes on until every side's last {@code window} samples agree within {@code steady}
 * (relative range) and at least {@code minWarm} has passed, or until {@code maxWarm} has passed,
 * after which a side that is still not steady is reported so. Then {@code samples} rounds; each
 * side's figure for this fork is the median of its samples.
 */
final class Meter {
    record Budget(long batchNanos, long minWarmNanos, long maxWarmNanos, int window, int samples,
                  double steady) {
        static Budget of(String name) {
            return switch (name) {
                case "smoke" -> new Budget(1_000_000, 0, 10_000_000, 2, 3, 1.0);
                case "default" -> new Budget(5_000_000, 100_000_000, 600_000_000, 5, 15, 0.05);
                case "long" -> new Budget(10_000_000, 500_000_000, 3_000_000_000L, 7, 41, 0.03);
                default -> throw new IllegalArgumentException("budget: " + name);
            };
        }
    }

    /** One fork's figure of one side: the median ns per call of its samples, their range. */
    record Result(double median, double min, double max, boolean steady, long warmNanos,
                  long callsPerBatch) {}

    /** Something that can be sampled: a Java side or the floor. */
    interface Side {
        /** Makes the first call(s) and sizes the batch. */
        void prepare() throws Exception;

        /** One sample: nanoseconds per call. */
        double sample() throws Exception;

        /** Sizes the batch for a side that takes {@code nanosPerCall}. */
        default void resize(double nanosPerCall) {}

        default long callsPerBatch() {
            return 1;
        }
    }

    private final Budget budget;

    Meter(Budget budget) {
        this.budget = budget;
    }

    /** The time one sample should take, in seconds (the floor's Google Benchmark minimum). */
    double batchSeconds() {
        return budget.batchNanos() / 1e9;
    }

    /** A Java side: batches of calls of {@code op}. */
    Side of(Op op) {
        return new Side() {
            long n = 1;

            @Override
            public void prepare() throws Exception {
                Sink.publish(op.run());
                // Doubles the batch until it takes a quarter of the batch time.
                while (true) {
                    long t0 = System.nanoTime();
                    double t = batch(op, n);
                    if (System.nanoTime() - t0 >= budget.batchNanos() / 4 || n >= 1L << 30) {
                        resize(t);
                        return;
                    }
                    n *= 2;
                }
            }

            @Override
            public double sample() throws Exception {
                return batch(op, n);
            }

            @Override
            public void resize(double nanosPerCall) {
                n = Math.max(1, (long) (budget.batchNanos() / Math.max(nanosPerCall, 1.0)));
            }

            @Override
            public long callsPerBatch() {
                return n;
            }
        };
    }

    /** The floor side: runs of the floor benchmark {@code name}. */
    static Side floor(String name) {
        return new Side() {
            @Override
            public void prepare() {
                Floor.measure(name);
            }

            @Override
            public double sample() {
                return Floor.measure(name);
            }
        };
    }

    /** Times every side; {@code rotate} shifts the order in which a round visits them. */
    Map<String, Result> measure(Map<String, Side> sides, int rotate) throws Exception {
        List<String> names = new ArrayList<>(sides.keySet());
        int k = names.size();
        for (Side side : sides.values()) side.prepare();

        double[][] recent = new double[k][budget.window()];
        int rounds = 0;
        boolean[] steady = new boolean[k];
        long warmStart = System.nanoTime();
        while (true) {
            for (int j = 0; j < k; j++) {
                int i = (j + rotate + rounds) % k;
                Side side = sides.get(names.get(i));
                double t = side.sample();
                recent[i][rounds % recent[i].length] = t;
                side.resize(t);
            }
            rounds++;
            boolean all = rounds >= budget.window();
            for (int i = 0; i < k; i++) {
                steady[i] = rounds >= budget.window() && range(recent[i]) <= budget.steady();
                all &= steady[i];
            }
            long warmed = System.nanoTime() - warmStart;
            if ((all && warmed >= budget.minWarmNanos()) || warmed >= budget.maxWarmNanos()) break;
        }
        long warmNanos = System.nanoTime() - warmStart;
        // A warm-up cut short by its time limit may have fewer rounds than the window: the
        // batch is sized on the samples taken, not on the window's unfilled zeros.
        for (int i = 0; i < k; i++) {
            sides.get(names.get(i)).resize(
                    median(Arrays.copyOf(recent[i], Math.min(rounds, recent[i].length))));
        }

        double[][] samples = new double[k][budget.samples()];
        for (int r = 0; r < budget.samples(); r++) {
            for (int j = 0; j < k; j++) {
                int i = (j + rotate + r) % k;
                samples[i][r] = sides.get(names.get(i)).sample();
            }
        }
        Map<String, Result> results = new LinkedHashMap<>();
        for (int i = 0; i < k; i++) {
            double[] s = samples[i].clone();
            Arrays.sort(s);
            results.put(names.get(i), new Result(median(s), s[0], s[s.length - 1], steady[i],
                    warmNanos, sides.get(names.get(i)).callsPerBatch()));
        }
        return results;
    }

    private static double batch(Op op, long n) throws Exception {
        long sum = 0;
        long t0 = System.nanoTime();
        for (long i = 0; i < n; i++) {
            sum += op.run();
        }
        long t1 = System.nanoTime();
        Sink.publish(sum);
        return (double) (t1 - t0) / n;
    }

    static double median(double[] values) {
        double[] v = values.clone();
        Arrays.sort(v);
        int m = v.length / 2;
        return v.length % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
    }

    private static double range(double[] values) {
        double min = Double.MAX_VALUE, max = 0;
        for (double v : values) {
            min = Math.min(min, v);
            max = Math.max(max, v);
        }
        return (max - min) / median(values);
    }
}
