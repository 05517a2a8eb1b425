package com.tarn.io.file.bench;

import java.io.PrintWriter;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Objects;
import java.util.regex.Pattern;

/**
 * One fork: times every selected operation on every selected side in this virtual machine (the
 * floor too, through the floor library, when {@code --floor} names it) and appends one
 * tab-separated line per figure to the output file (standard output may carry the library's
 * log). The fork number rotates the order of the rows and of the sides, so that no operation is
 * always first.
 *
 * <pre>
 * Bench --out FILE --condition NAME --dir DIR --user U --uid N --group G --gid N
 *       [--rows REGEX] [--sides native,nio,jnr,jni,floor] [--budget default|smoke|long] [--fork K]
 *       [--floor LIBRARY]
 * </pre>
 *
 * Output line: condition, operation, side, median ns, min ns, max ns, steady (1/0), warm-up ms,
 * calls per batch, the JVM's file-name encoding, fork; or condition, operation, side, "-", and
 * why not.
 */
public final class Bench {
    private Bench() {}

    public static void main(String[] argv) throws Exception {
        Map<String, String> a = parse(argv);
        String out = required(a, "out");
        String condition = required(a, "condition");
        Fixture f = Fixture.in(required(a, "dir"), required(a, "user"),
                Integer.parseInt(required(a, "uid")), required(a, "group"),
                Integer.parseInt(required(a, "gid")));
        Pattern select = Pattern.compile(a.getOrDefault("rows", ".*"));
        List<String> sides =
                List.of(a.getOrDefault("sides", "native,nio,jnr,jni,floor").split(","));
        Meter meter = new Meter(Meter.Budget.of(a.getOrDefault("budget", "default")));
        int fork = Integer.parseInt(a.getOrDefault("fork", "0"));
        String encoding = System.getProperty("sun.jnu.encoding");

        Map<String, Op> jnr = Map.of();
        String jnrMissing = null;
        if (sides.contains("jnr")) {
            try {
                @SuppressWarnings("unchecked")
                Map<String, Op> found = (Map<String, Op>) Class.forName(
                        "com.tarn.io.file.bench.JnrRows").getDeclaredMethod("all", Fixture.class)
                        .invoke(null, f);
                jnr = found;
            } catch (Throwable e) {
                Throwable cause = e.getCause() != null ? e.getCause() : e;
                jnrMissing = "jnr-posix unavailable: " + cause;
            }
        }

        List<Rows.Row> rows = new ArrayList<>();
        for (Rows.Row row : Rows.all(f)) {
            if (select.matcher(row.name()).matches()) {
                rows.add(row);
            }
        }
        Collections.rotate(rows, -(fork % Math.max(rows.size(), 1)));

        String floorLibrary = a.get("floor");
        Map<String, Op> bare = Map.of();
        if (floorLibrary != null && sides.contains("floor")) {
            Floor.load(floorLibrary, f, meter.batchSeconds());
            if (sides.contains("jni")) bare = Floor.bareOps(f);
        }

        try (PrintWriter w = new PrintWriter(Files.newBufferedWriter(Path.of(out),
                StandardOpenOption.CREATE, StandardOpenOption.APPEND))) {
            for (Rows.Row row : rows) {
                Map<String, Op> ops = new LinkedHashMap<>();
                if (sides.contains("native")) ops.put("native", row.nativeOp());
                if (sides.contains("nio")) ops.put("nio", row.nio());
                if (sides.contains("jnr") && jnr.containsKey(row.name())) {
                    ops.put("jnr", jnr.get(row.name()));
                }
                if (sides.contains("jnr") && jnrMissing != null) {
                    w.printf(Locale.ROOT, "%s\t%s\tjnr\t-\t%s%n", condition, row.name(),
                            jnrMissing);
                }
                if (bare.containsKey(row.name())) ops.put("jni", bare.get(row.name()));
                String failure = check(row, ops);
                Map<String, Meter.Side> timed = new LinkedHashMap<>();
                ops.forEach((side, op) -> timed.put(side, meter.of(op)));
                if (floorLibrary != null && sides.contains("floor")) {
                    timed.put("floor", Meter.floor(row.floor()));
                }
                Map<String, Meter.Result> results = Map.of();
                if (failure == null) {
                    try {
                        results = meter.measure(timed, fork);
                    } catch (Throwable e) {
                        failure = e.toString();
                    }
                }
                for (String side : timed.keySet()) {
                    Meter.Result r = results.get(side);
                    if (r == null) {
                        w.printf(Locale.ROOT, "%s\t%s\t%s\t-\t%s%n", condition, row.name(), side,
                                oneLine(failure));
                    } else {
                        w.printf(Locale.ROOT,
                                "%s\t%s\t%s\t%.2f\t%.2f\t%.2f\t%d\t%d\t%d\t%s\t%d%n",
                                condition, row.name(), side, r.median(), r.min(), r.max(),
                                r.steady() ? 1 : 0, r.warmNanos() / 1_000_000, r.callsPerBatch(),
                                encoding, fork);
                    }
                }
                w.flush();
            }
        }
    }

    // Runs every side once; where the row says so, their results must agree.
    private static String check(Rows.Row row, Map<String, Op> ops) {
        Object first = null;
        String firstSide = null;
        for (Map.Entry<String, Op> e : ops.entrySet()) {
            Object result;
            try {
                int before = Sink.next;
                long n = e.getValue().run();
                result = Sink.next != before ? Sink.last() : n;
            } catch (Throwable t) {
                if (e.getKey().equals("native") && t instanceof UnsatisfiedLinkError) {
                    return "native not in the library yet: " + t.getMessage();
                }
                return e.getKey() + " failed: " + t;
            }
            // The bare JNI natives return a status, not the operation's result.
            if (!row.sameResult() || e.getKey().equals("jni")) continue;
            if (firstSide == null) {
                first = result;
                firstSide = e.getKey();
            } else if (!Objects.equals(first, result)) {
                return "results differ: " + firstSide + " " + first + ", " + e.getKey() + " "
                        + result;
            }
        }
        return null;
    }

    private static String oneLine(String s) {
        return s.replace('\t', ' ').replace('\n', ' ');
    }

    static Map<String, String> parse(String[] argv) {
        Map<String, String> a = new LinkedHashMap<>();
        for (int i = 0; i < argv.length; i++) {
            if (!argv[i].startsWith("--") || i + 1 == argv.length) {
                throw new IllegalArgumentException("usage: Bench --key value ...; got " + argv[i]);
            }
            a.put(argv[i].substring(2), argv[++i]);
        }
        return a;
    }

    static String required(Map<String, String> a, String key) {
        String v = a.get(key);
        if (v == null) throw new IllegalArgumentException("missing --" + key);
        return v;
    }
}
