package com.tarn.io.file.bench;

import com.tarn.io.file.UnixOrvane;
import java.io.PrintWriter;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.LinkedHashMap;
import java.util.Locale;
import java.util.Map;

/**
 * One fork of bench/call-parts: where the time of a status read goes between the bare system
 * call and the library's native. Times, interleaved as the harness times the sides of a row, the
 * floor's {@code lstat}, the natives of {@link Floor#callParts} (each doing one more part of a
 * status read) and {@code UnixOrvane.getUserPermissions}, all on the fixture's file, and appends
 * one tab-separated line per side to the output file: fork, side, whether it makes the status
 * call (1/0), median ns.
 *
 * <pre>
 * CallParts --out FILE --dir DIR --user U --uid N --group G --gid N --floor LIBRARY
 *           [--budget default|smoke|long] [--fork K]
 * </pre>
 */
public final class CallParts {
    private CallParts() {}

    static final String FLOOR = "the floor: lstat in C++ (Google Benchmark)";
    static final String NATIVE = "the library's getUserPermissions";

    public static void main(String[] argv) throws Exception {
        Map<String, String> a = Bench.parse(argv);
        Fixture f = Fixture.in(Bench.required(a, "dir"), Bench.required(a, "user"),
                Integer.parseInt(Bench.required(a, "uid")), Bench.required(a, "group"),
                Integer.parseInt(Bench.required(a, "gid")));
        Meter meter = new Meter(Meter.Budget.of(a.getOrDefault("budget", "default")));
        int fork = Integer.parseInt(a.getOrDefault("fork", "0"));
        Floor.load(Bench.required(a, "floor"), f, meter.batchSeconds());

        String file = f.file();
        Map<String, Meter.Side> sides = new LinkedHashMap<>();
        Map<String, Boolean> statusCall = new LinkedHashMap<>();
        sides.put(FLOOR, Meter.floor("lstat"));
        statusCall.put(FLOOR, true);
        for (Floor.Part part : Floor.callParts(f)) {
            sides.put(part.name(), meter.of(part.op()));
            statusCall.put(part.name(), part.statusCall());
        }
        sides.put(NATIVE, meter.of(() -> UnixOrvane.getUserPermissions(file)));
        statusCall.put(NATIVE, true);
        Map<String, Meter.Result> results = meter.measure(sides, fork);

        try (PrintWriter w = new PrintWriter(Files.newBufferedWriter(Path.of(
                Bench.required(a, "out")), StandardOpenOption.CREATE,
                StandardOpenOption.APPEND))) {
            results.forEach((name, r) -> w.printf(Locale.ROOT, "%d\t%s\t%d\t%.2f%n", fork, name,
                    statusCall.get(name) ? 1 : 0, r.median()));
        }
    }
}
