package com.tarn.io.file.bench;

import static java.nio.file.LinkOption.NOFOLLOW_LINKS;

import com.tarn.io.file.MountEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixGroup;
import com.tarn.io.file.PosixUser;
import com.tarn.io.file.UnixOrvane;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileStore;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.UserPrincipal;
import java.nio.file.attribute.UserPrincipalLookupService;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * The workload rows: a job over many files (or one mount table), done the UnixOrvane way
 * ("before"), with PosixFiles ("after"), with java.nio and with jnr-posix. One call of a side is
 * the whole job; the figure is ns per file (per entry for the mount table). The same Meter as the
 * per-call rows samples the sides in turn.
 *
 * <pre>
 * Workloads --out FILE --condition NAME --dir DIR --budget B --fork K [--rows REGEX]
 * Workloads --report FILE
 * </pre>
 *
 * Output line: condition, workload, side, median ns per item, min, max, steady, items, fork.
 */
public final class Workloads {
    private Workloads() {}

    /** One workload: its sides and the number of items one call handles. */
    record Workload(String name, Map<String, Op> sides, int items) {}

    static final String FACTS_NAMES = "facts with names";
    static final String FACTS = "facts without names";
    static final String UPDATE = "owner+group+mode, principals once";
    static final String MOUNTS = "mount table";

    public static void main(String[] argv) throws Exception {
        if (argv.length == 2 && argv[0].equals("--report")) {
            System.out.print(report(Files.readAllLines(Path.of(argv[1]))));
            return;
        }
        if (argv.length == 5 && argv[0].equals("--make")) {
            make(Path.of(argv[1]), Integer.parseInt(argv[2]), ids(argv[3]), ids(argv[4]));
            return;
        }
        Map<String, String> a = Bench.parse(argv);
        String out = Bench.required(a, "out");
        String condition = Bench.required(a, "condition");
        Pattern select = Pattern.compile(a.getOrDefault("rows", ".*"));
        Meter meter = new Meter(Meter.Budget.of(a.getOrDefault("budget", "default")));
        int fork = Integer.parseInt(a.getOrDefault("fork", "0"));

        List<Workload> workloads = new ArrayList<>();
        if (condition.startsWith("mounts")) {
            workloads.add(mounts());
        } else {
            workloads.addAll(files(Path.of(Bench.required(a, "dir"))));
        }
        try (PrintWriter w = new PrintWriter(Files.newBufferedWriter(Path.of(out),
                StandardOpenOption.CREATE, StandardOpenOption.APPEND))) {
            for (Workload load : workloads) {
                if (!select.matcher(load.name()).matches()) continue;
                Map<String, Meter.Side> timed = new LinkedHashMap<>();
                for (Map.Entry<String, Op> e : load.sides().entrySet()) {
                    e.getValue().run();  // each side works before it is timed
                    timed.put(e.getKey(), meter.of(e.getValue()));
                }
                Map<String, Meter.Result> results = meter.measure(timed, fork);
                for (Map.Entry<String, Meter.Result> e : results.entrySet()) {
                    Meter.Result r = e.getValue();
                    double n = load.items();
                    w.printf(Locale.ROOT, "%s\t%s\t%s\t%.2f\t%.2f\t%.2f\t%d\t%d\t%d%n", condition,
                            load.name(), e.getKey(), r.median() / n, r.min() / n, r.max() / n,
                            r.steady() ? 1 : 0, load.items(), fork);
                }
                w.flush();
            }
        }
    }

    // ---- Many files

    private static int[] ids(String list) {
        return java.util.Arrays.stream(list.split(",")).filter(t -> !t.isEmpty())
                .mapToInt(Integer::parseInt).toArray();
    }

    /** Makes count files in dir, file i owned by uids[i % uids.length] and
     * gids[i % gids.length] (as root; else they stay the caller's), of varied modes. */
    static void make(Path dir, int count, int[] uids, int[] gids) throws Exception {
        Files.createDirectories(dir);
        int[] modes = {0644, 0640, 0600, 0755, 0750, 0444, 04755, 02750};
        // The process's own directory: /proc/self itself is a link, and always root's.
        boolean root = PosixFiles.facts("/proc/self/".getBytes(StandardCharsets.US_ASCII))
                .uid() == 0;
        for (int i = 0; i < count; i++) {
            Path file = Files.createFile(dir.resolve(String.format(Locale.ROOT, "f%05d", i)));
            if (root && uids.length > 0 && gids.length > 0) {
                PosixFiles.setOwnerAndGroup(file, PosixFiles.lookupUser(
                        Integer.toString(uids[i % uids.length])), PosixFiles.lookupGroup(
                        Integer.toString(gids[i % gids.length])));
            }
            PosixFiles.setMode(file, modes[i % modes.length]);
        }
    }

    static List<Workload> files(Path dir) throws Exception {
        List<Path> paths = new ArrayList<>();
        try (var listing = Files.list(dir)) {
            listing.sorted().forEach(paths::add);
        }
        int n = paths.size();
        String[] texts = new String[n];
        for (int i = 0; i < n; i++) texts[i] = paths.get(i).toString();

        // Each file's own owner, group and mode, so that every update writes what is there.
        UserPrincipalLookupService lookup = FileSystems.getDefault().getUserPrincipalLookupService();
        Map<Integer, PosixUser> users = new HashMap<>();
        Map<Integer, PosixGroup> groups = new HashMap<>();
        Map<Integer, UserPrincipal> nioUsers = new HashMap<>();
        Map<Integer, GroupPrincipal> nioGroups = new HashMap<>();
        PosixUser[] owner = new PosixUser[n];
        PosixGroup[] group = new PosixGroup[n];
        UserPrincipal[] nioOwner = new UserPrincipal[n];
        GroupPrincipal[] nioGroup = new GroupPrincipal[n];
        String[] ownerName = new String[n];
        String[] groupName = new String[n];
        int[] uid = new int[n];
        int[] gid = new int[n];
        int[] mode = new int[n];
        List<Set<PosixFilePermission>> perms = new ArrayList<>();
        for (int i = 0; i < n; i++) {
            PosixFacts f = PosixFiles.facts(paths.get(i));
            uid[i] = f.uid();
            gid[i] = f.gid();
            mode[i] = f.mode() & 07777;
            perms.add(f.permissions());
            ownerName[i] = f.owner().getName();
            groupName[i] = f.group().getName();
            owner[i] = users.computeIfAbsent(uid[i], u -> lookupUser(Integer.toString(u)));
            group[i] = groups.computeIfAbsent(gid[i], g -> lookupGroup(Integer.toString(g)));
            final int k = i;
            nioOwner[i] = nioUsers.computeIfAbsent(uid[i], u -> {
                try {
                    return lookup.lookupPrincipalByName(ownerName[k]);
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            });
            nioGroup[i] = nioGroups.computeIfAbsent(gid[i], g -> {
                try {
                    return lookup.lookupPrincipalByGroupName(groupName[k]);
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            });
        }

        List<Workload> loads = new ArrayList<>();

        // All facts of each file: three triplets, three special bits, owner and group names,
        // link test.
        Map<String, Op> factsNames = new LinkedHashMap<>();
        factsNames.put("before", () -> {
            long sum = 0;
            for (String p : texts) {
                sum += UnixOrvane.getUserPermissions(p) + UnixOrvane.getGroupPermissions(p)
                        + UnixOrvane.getWorldPermissions(p) + UnixOrvane.isSetUIDBit(p)
                        + UnixOrvane.isSetGIDBit(p) + UnixOrvane.isSetStickyBit(p)
                        + UnixOrvane.getFileOwner(p).length() + UnixOrvane.getFileGroup(p).length()
                        + UnixOrvane.isSymLink(p);
            }
            return sum;
        });
        factsNames.put("after", () -> {
            long sum = 0;
            for (Path p : paths) {
                PosixFacts f = PosixFiles.facts(p);
                sum += f.mode() + f.owner().getName().length() + f.group().getName().length()
                        + (f.isSymbolicLink() ? 1 : 0);
            }
            return sum;
        });
        factsNames.put("nio", () -> {
            long sum = 0;
            for (Path p : paths) {
                Map<String, Object> m = Files.readAttributes(p, "unix:mode,owner,group",
                        NOFOLLOW_LINKS);
                int fileMode = (Integer) m.get("mode");
                sum += fileMode + ((UserPrincipal) m.get("owner")).getName().length()
                        + ((GroupPrincipal) m.get("group")).getName().length()
                        + ((fileMode & 0170000) == 0120000 ? 1 : 0);
            }
            return sum;
        });
        jnr(factsNames, FACTS_NAMES, texts, null, null, null);
        loads.add(new Workload(FACTS_NAMES, factsNames, n));

        // Facts without names: mode, ids, type, size, times.
        Map<String, Op> facts = new LinkedHashMap<>();
        facts.put("before", () -> {
            long sum = 0;
            for (String p : texts) {
                sum += UnixOrvane.getUserPermissions(p) + UnixOrvane.getGroupPermissions(p)
                        + UnixOrvane.getWorldPermissions(p) + UnixOrvane.isSetUIDBit(p)
                        + UnixOrvane.isSetGIDBit(p) + UnixOrvane.isSetStickyBit(p)
                        + UnixOrvane.isSymLink(p);
            }
            return sum;
        });
        facts.put("after", () -> {
            long sum = 0;
            for (Path p : paths) {
                PosixFacts f = PosixFiles.facts(p);
                sum += f.mode() + f.uid() + f.gid() + (f.isRegularFile() ? 1 : 0) + f.size()
                        + f.lastModifiedTime().toMillis();
            }
            return sum;
        });
        facts.put("nio", () -> {
            long sum = 0;
            for (Path p : paths) {
                PosixFileAttributes f = Files.readAttributes(p, PosixFileAttributes.class,
                        NOFOLLOW_LINKS);
                sum += f.permissions().size() + (f.isRegularFile() ? 1 : 0) + f.size()
                        + f.lastModifiedTime().toMillis();
            }
            return sum;
        });
        jnr(facts, FACTS, texts, null, null, null);
        loads.add(new Workload(FACTS, facts, n));

        // Owner, group and mode of every file, the principals looked up once (the library's
        // way looks each name up every time: it takes names only).
        Map<String, Op> update = new LinkedHashMap<>();
        update.put("before", () -> {
            for (int i = 0; i < n; i++) {
                UnixOrvane.setFileOwner(texts[i], ownerName[i]);
                UnixOrvane.setFileGroup(texts[i], groupName[i]);
                UnixOrvane.setPermissions(texts[i], (mode[i] >> 6) & 7, (mode[i] >> 3) & 7,
                        mode[i] & 7);
            }
            return n;
        });
        update.put("after", () -> {
            for (int i = 0; i < n; i++) {
                PosixFiles.setOwnerAndGroup(paths.get(i), owner[i], group[i]);
                PosixFiles.setMode(paths.get(i), mode[i]);
            }
            return n;
        });
        update.put("nio", () -> {
            for (int i = 0; i < n; i++) {
                PosixFileAttributeView v = Files.getFileAttributeView(paths.get(i),
                        PosixFileAttributeView.class, NOFOLLOW_LINKS);
                v.setOwner(nioOwner[i]);
                v.setGroup(nioGroup[i]);
                v.setPermissions(perms.get(i));
            }
            return n;
        });
        jnr(update, UPDATE, texts, uid, gid, mode);
        loads.add(new Workload(UPDATE, update, n));
        return loads;
    }

    private static PosixUser lookupUser(String id) {
        try {
            return PosixFiles.lookupUser(id);
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    private static PosixGroup lookupGroup(String id) {
        try {
            return PosixFiles.lookupGroup(id);
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    /** Adds the jnr-posix side of a workload where jnr-posix is on the class path. */
    private static void jnr(Map<String, Op> sides, String workload, String[] texts, int[] uid,
            int[] gid, int[] mode) {
        try {
            Op op = (Op) Class.forName("com.tarn.io.file.bench.JnrWorkloads")
                    .getDeclaredMethod("of", String.class, String[].class, int[].class,
                            int[].class, int[].class)
                    .invoke(null, workload, texts, uid, gid, mode);
            sides.put("jnr", op);
        } catch (ReflectiveOperationException | LinkageError missing) {
            // no jnr-posix column
        }
    }

    // ---- The mount table

    static Workload mounts() throws Exception {
        int entries = PosixFiles.mounts().size();
        Map<String, Op> sides = new LinkedHashMap<>();
        sides.put("before", () -> UnixOrvane.getMountedFileSystems().length);
        // Each side's result is a number derived from the whole table; keeping the tables
        // themselves (Sink.keep) would hold a thousand of them at once.
        sides.put("after", () -> {
            List<MountEntry> all = PosixFiles.mounts();
            return all.size() + all.get(all.size() - 1).directory().length();
        });
        sides.put("nio", () -> {
            long count = 0;
            for (FileStore store : FileSystems.getDefault().getFileStores()) {
                count += store.type().length();
            }
            return count;
        });
        return new Workload(MOUNTS, sides, entries);
    }

    // ---- The table

    private record Key(String condition, String workload, String side) {}

    static String report(List<String> lines) {
        Map<Key, List<Double>> figures = new LinkedHashMap<>();
        Map<Key, Integer> items = new HashMap<>();
        List<String> rows = new ArrayList<>();
        for (String line : lines) {
            String[] f = line.split("\t");
            if (f.length < 9) continue;
            Key key = new Key(f[0], f[1], f[2]);
            figures.computeIfAbsent(key, k -> new ArrayList<>()).add(Double.parseDouble(f[3]));
            items.put(key, Integer.parseInt(f[7]));
            String row = f[0] + "\t" + f[1];
            if (!rows.contains(row)) rows.add(row);
        }
        StringBuilder out = new StringBuilder();
        out.append("| Workload | Condition | Items | Before ns | After ns | java.nio ns "
                + "| jnr-posix ns | After ÷ java.nio | After ÷ jnr-posix | Before ÷ java.nio "
                + "| Targets |\n");
        out.append("|---|---|--:|--:|--:|--:|--:|--:|--:|--:|---|\n");
        for (String row : rows) {
            String[] r = row.split("\t");
            double before = median(figures.get(new Key(r[0], r[1], "before")));
            double after = median(figures.get(new Key(r[0], r[1], "after")));
            double nio = median(figures.get(new Key(r[0], r[1], "nio")));
            double jnr = median(figures.get(new Key(r[0], r[1], "jnr")));
            Integer count = items.get(new Key(r[0], r[1], "after"));
            String target = target(r[1], after / nio, after / jnr);
            out.append(String.format(Locale.ROOT,
                    "| %s | %s | %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", r[1], r[0],
                    count == null ? 0 : count, ns(before), ns(after), ns(nio), ns(jnr),
                    ratio(after / nio), ratio(after / jnr), ratio(before / nio), target));
        }
        out.append("\nFigures are ns per file (per entry for the mount table), medians of the "
                + "forks. Before: the UnixOrvane natives; after: PosixFiles.\n");
        return out.toString();
    }

    private static String target(String workload, double vsNio, double vsJnr) {
        List<String> missed = new ArrayList<>();
        switch (workload) {
            case FACTS_NAMES, FACTS -> {
                if (!(vsNio <= 0.90)) missed.add("÷ java.nio ≤ 0.90");
            }
            case UPDATE -> {
                if (!(vsNio <= 0.65)) missed.add("÷ java.nio ≤ 0.65");
                if (!Double.isNaN(vsJnr) && !(vsJnr <= 1.05)) missed.add("÷ jnr-posix ≤ 1.05");
            }
            case MOUNTS -> {
                if (!(vsNio <= 0.5)) missed.add("÷ java.nio ≤ 0.5");
            }
            default -> { }
        }
        return missed.isEmpty() ? "met" : "misses " + String.join(", ", missed);
    }

    private static double median(List<Double> values) {
        if (values == null || values.isEmpty()) return Double.NaN;
        double[] v = values.stream().mapToDouble(Double::doubleValue).toArray();
        return Meter.median(v);
    }

    private static String ns(double v) {
        return Double.isNaN(v) ? "–" : String.format(Locale.ROOT, "%.0f", v);
    }

    private static String ratio(double v) {
        return Double.isNaN(v) ? "–" : String.format(Locale.ROOT, "%.2f", v);
    }
}
