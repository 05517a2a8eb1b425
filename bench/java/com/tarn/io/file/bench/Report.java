package com.tarn.io.file.bench;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * Joins the lines of every fork into one Markdown table: per operation and condition the median
 * of the forks' figures with its spread (half the range across forks, in per cent of the median),
 * the ratios of the native to each peer and to the floor (of the medians, with half the range of
 * the per-fork ratios), and the targets each ratio misses; then the switched-off log's share,
 * from the condition with the log as built against the one with it compiled out.
 *
 * <pre>
 * Report --conditions "C.UTF-8|C|..." --floor-limits "C.UTF-8=1.10|C=1.10|ISO-8859-1=1.10"
 *        --no-peer-targets "C.UTF-8, log on|..." --log-ab "C.UTF-8|C.UTF-8, log compiled out"
 *        RESULT-FILE...
 * </pre>
 */
public final class Report {
    private record Key(String condition, String name, String side) {}

    /**
     * The rows whose jnr-posix side races (lstat, then chmod by path; see JnrRows): no target
     * against it. Kept here, since this class is built without jnr-posix too.
     */
    private static final java.util.Set<String> JNR_RACING = java.util.Set.of(
            "setUserPermissions", "setGroupPermissions", "setWorldPermissions", "setPermissions",
            "setUIDBit", "setGIDBit", "setStickyBit");

    private final Map<Key, List<Double>> figures = new HashMap<>();
    // The same figures by fork, for the spread of the ratios.
    private final Map<Key, Map<String, Double>> byFork = new HashMap<>();
    private final Map<Key, Integer> unsteady = new HashMap<>();
    private final Map<Key, String> failures = new HashMap<>();

    private Report() {}

    public static void main(String[] argv) throws Exception {
        Map<String, String> options = new LinkedHashMap<>();
        List<String> files = new ArrayList<>();
        for (int i = 0; i < argv.length; i++) {
            if (argv[i].startsWith("--")) options.put(argv[i].substring(2), argv[++i]);
            else files.add(argv[i]);
        }
        Report report = new Report();
        for (String file : files) {
            for (String line : Files.readAllLines(Path.of(file))) report.add(line);
        }
        Map<String, Double> floorLimits = new HashMap<>();
        for (String item : split(options.getOrDefault("floor-limits", ""))) {
            String[] kv = item.split("=", 2);
            floorLimits.put(kv[0], Double.parseDouble(kv[1]));
        }
        List<String> noPeerTargets = split(options.getOrDefault("no-peer-targets", ""));
        System.out.print(report.table(split(options.get("conditions")), floorLimits,
                noPeerTargets));
        List<String> logAb = split(options.getOrDefault("log-ab", ""));
        if (logAb.size() == 2) System.out.print(report.logCost(logAb.get(0), logAb.get(1)));
    }

    private static List<String> split(String s) {
        return s == null || s.isEmpty() ? List.of() : Arrays.asList(s.split("\\|"));
    }

    private void add(String line) {
        String[] f = line.split("\t", -1);
        if (f.length < 5) return;
        Key key = new Key(f[0], f[1], f[2]);
        if (f[3].equals("-")) {
            failures.putIfAbsent(key, f[4]);
            return;
        }
        figures.computeIfAbsent(key, k -> new ArrayList<>()).add(Double.parseDouble(f[3]));
        if (f.length > 10) {
            byFork.computeIfAbsent(key, k -> new HashMap<>()).put(f[10], Double.parseDouble(f[3]));
        }
        if (f.length > 6 && f[6].equals("0")) unsteady.merge(key, 1, Integer::sum);
    }

    private String table(List<String> conditions, Map<String, Double> floorLimits,
                         List<String> noPeerTargets) {
        Fixture dummy = Fixture.in("/", "", 0, "", 0);
        StringBuilder out = new StringBuilder();
        out.append("| Operation | Condition | Native ns | java.nio ns | jnr-posix ns "
                + "| Bare JNI ns | Floor ns | ÷ java.nio | ÷ jnr-posix | ÷ floor "
                + "| Bare JNI ÷ floor | Targets |\n");
        out.append("|---|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|---|\n");
        int met = 0, missed = 0;
        List<String> waiting = new ArrayList<>();
        List<String> notes = new ArrayList<>();
        for (String condition : conditions) {
            for (Rows.Row row : Rows.all(dummy)) {
                Key nativeKey = new Key(condition, row.name(), "native");
                Key nioKey = new Key(condition, row.name(), "nio");
                Key jnrKey = new Key(condition, row.name(), "jnr");
                Key bareKey = new Key(condition, row.name(), "jni");
                Key floorKey = new Key(condition, row.name(), "floor");
                if (!figures.containsKey(nativeKey) && !failures.containsKey(nativeKey)) continue;
                if (!figures.containsKey(nativeKey)) {
                    waiting.add(condition + ": " + row.name() + " (" + failures.get(nativeKey)
                            + ")");
                    continue;
                }
                double nat = median(nativeKey);
                boolean peerTargets = !noPeerTargets.contains(condition);
                Double floorLimit = floorLimits.get(condition);
                List<String> misses = new ArrayList<>();
                String rNio = ratio(nat, nioKey, peerTargets ? 1.0 : null, "÷ java.nio", misses);
                boolean racing = JNR_RACING.contains(row.name());
                String rJnr = ratio(nat, jnrKey, peerTargets && !racing ? 1.0 : null,
                        "÷ jnr-posix", misses);
                if (racing && figures.containsKey(jnrKey)) rJnr += " (jnr-posix races)";
                String rFloor = ratio(nat, floorKey, floorLimit, "÷ floor", misses);
                boolean anyTarget = (peerTargets && (figures.containsKey(nioKey)
                        || figures.containsKey(jnrKey)))
                        || (floorLimit != null && figures.containsKey(floorKey));
                String verdict = !anyTarget ? "—" : misses.isEmpty() ? "met" : "**missed** "
                        + String.join(", ", misses);
                if (anyTarget) {
                    if (misses.isEmpty()) met++;
                    else missed++;
                }
                String rBare = "—";
                if (figures.containsKey(bareKey) && figures.containsKey(floorKey)) {
                    double r = median(bareKey) / median(floorKey);
                    rBare = String.format(Locale.ROOT, "%.2f", r)
                            + ratioSpread(bareKey, floorKey, r);
                }
                for (Key k : List.of(nativeKey, nioKey, jnrKey, bareKey, floorKey)) {
                    if (failures.containsKey(k) && !figures.containsKey(k)) {
                        notes.add(condition + ", " + row.name() + ", " + k.side() + ": "
                                + failures.get(k));
                    }
                }
                out.append("| ").append(row.name()).append(" | ").append(condition)
                        .append(" | ").append(figure(nativeKey))
                        .append(" | ").append(figure(nioKey))
                        .append(" | ").append(figure(jnrKey))
                        .append(" | ").append(figure(bareKey))
                        .append(" | ").append(figure(floorKey))
                        .append(" | ").append(rNio).append(" | ").append(rJnr)
                        .append(" | ").append(rFloor).append(" | ").append(rBare)
                        .append(" | ").append(verdict)
                        .append(" |\n");
            }
        }
        out.append('\n').append(String.format(Locale.ROOT,
                "Rows meeting every target: %d; rows missing one or more: %d.%n", met, missed));
        out.append("\"jnr-posix races\" marks the mode updates, whose jnr-posix side is lstat, "
                + "then chmod by path, which changes the target of a link swapped in between; "
                + "the native holds the file and writes through the descriptor. No jnr-posix "
                + "target applies to them.\n");
        if (!unsteady.isEmpty()) {
            out.append("~ marks a figure for which at least one fork never became steady "
                    + "within its warm-up limit.\n");
        }
        for (String w : waiting) out.append("\nWaiting: ").append(w);
        for (String n : notes) out.append("\nNote: ").append(n);
        if (!waiting.isEmpty() || !notes.isEmpty()) out.append('\n');
        return out.toString();
    }

    // The switched-off log's share: per row, native ÷ floor with the log as built over
    // native ÷ floor with its writers compiled out, both from the same forks' medians.
    private String logCost(String built, String compiledOut) {
        List<Double> costs = new ArrayList<>();
        for (Rows.Row row : Rows.all(Fixture.in("/", "", 0, "", 0))) {
            Key a = new Key(built, row.name(), "native"), af = new Key(built, row.name(), "floor");
            Key b = new Key(compiledOut, row.name(), "native");
            Key bf = new Key(compiledOut, row.name(), "floor");
            if (!figures.containsKey(a) || !figures.containsKey(af) || !figures.containsKey(b)
                    || !figures.containsKey(bf)) {
                continue;
            }
            costs.add((median(a) / median(af)) / (median(b) / median(bf)) * 100 - 100);
        }
        if (costs.isEmpty()) return "";
        double[] c = costs.stream().mapToDouble(Double::doubleValue).sorted().toArray();
        return String.format(Locale.ROOT, "%nSwitched-off log: native ÷ floor in %s over "
                + "native ÷ floor in %s, per operation: median %+.1f%%, from %+.1f%% to %+.1f%% "
                + "over %d operations.%n", built, compiledOut, Meter.median(c), c[0], c[c.length - 1],
                c.length);
    }

    private double median(Key key) {
        return Meter.median(figures.get(key).stream().mapToDouble(Double::doubleValue).toArray());
    }

    private String figure(Key key) {
        List<Double> values = figures.get(key);
        if (values == null) return failures.containsKey(key) ? "n/a" : "—";
        double m = median(key);
        String text = number(m);
        if (values.size() > 1) {
            double min = values.stream().mapToDouble(Double::doubleValue).min().orElse(m);
            double max = values.stream().mapToDouble(Double::doubleValue).max().orElse(m);
            text += String.format(Locale.ROOT, " ±%.1f%%", (max - min) / 2 / m * 100);
        }
        return unsteady.containsKey(key) ? "~" + text : text;
    }

    // Half the range of the per-fork ratios, in per cent of the ratio of the medians.
    private String ratioSpread(Key top, Key bottom, double ratio) {
        Map<String, Double> a = byFork.get(top), b = byFork.get(bottom);
        if (a == null || b == null) return "";
        double min = Double.MAX_VALUE, max = -Double.MAX_VALUE;
        int n = 0;
        for (Map.Entry<String, Double> e : a.entrySet()) {
            Double under = b.get(e.getKey());
            if (under == null) continue;
            double r = e.getValue() / under;
            min = Math.min(min, r);
            max = Math.max(max, r);
            n++;
        }
        return n < 2 ? "" : String.format(Locale.ROOT, " ±%.1f%%", (max - min) / 2 / ratio * 100);
    }

    private static String number(double ns) {
        return ns >= 100 ? String.format(Locale.ROOT, "%,.0f", ns).replace(',', ' ')
                : String.format(Locale.ROOT, "%.1f", ns);
    }

    private String ratio(double nat, Key peer, Double limit, String label, List<String> misses) {
        if (!figures.containsKey(peer)) return "—";
        double r = nat / median(peer);
        String text = String.format(Locale.ROOT, "%.2f", r);
        String spread = ratioSpread(new Key(peer.condition(), peer.name(), "native"), peer, r);
        // Judged as shown, to two decimals.
        if (limit != null && Double.parseDouble(text) > limit) {
            misses.add(String.format(Locale.ROOT, "%s > %.2f", label, limit));
            return "**" + text + "**" + spread;
        }
        return text + spread;
    }
}
