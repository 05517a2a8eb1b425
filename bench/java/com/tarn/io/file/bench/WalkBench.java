package com.tarn.io.file.bench;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;

/**
 * A walk over a tree of many entries that reads each one's mode, ids and whether it is a
 * link, and again with the owner's and group's names: PosixFiles.walk against java.nio's
 * walkFileTree with readAttributes(PosixFileAttributes, NOFOLLOW_LINKS) of every entry. The
 * two sides run in turn, round after round, in one JVM; each figure is the median of the
 * rounds after the warm-up ones. Prints tab-separated rows: workload, side, milliseconds,
 * entries.
 *
 *   WalkBench --tree DIR [--entries N] [--rounds R] [--warmup W] [--flat]
 *
 * The tree is made in DIR when it is empty: directories of 200 entries (180 files, 19
 * links, one fifo-free directory of further entries), some 100 directories a level; with
 * --flat, one directory of N files.
 */
public final class WalkBench {
    private static long sink;

    private WalkBench() {}

    interface Side {
        long walk(Path top) throws IOException;
    }

    public static void main(String[] args) throws Exception {
        Path tree = null;
        int entries = 60_000;
        int rounds = 7;
        int warmup = 2;
        boolean flat = false;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--tree" -> tree = Paths.get(args[++i]);
                case "--entries" -> entries = Integer.parseInt(args[++i]);
                case "--rounds" -> rounds = Integer.parseInt(args[++i]);
                case "--warmup" -> warmup = Integer.parseInt(args[++i]);
                case "--flat" -> flat = true;
                default -> throw new IllegalArgumentException(args[i]);
            }
        }
        if (tree == null) {
            throw new IllegalArgumentException("--tree DIR");
        }
        Files.createDirectories(tree);
        try (var s = Files.list(tree)) {
            if (s.findAny().isEmpty()) {
                make(tree, entries, flat);
            }
        }
        String floor = System.getProperty("orvane.bench.floor");
        if (floor != null) {
            FloorWalk.load(floor);
        }
        String[][] names = {
            {"PosixFiles.walk", "java.nio walkFileTree + readAttributes",
                "java.nio walkFileTree + PosixFiles.facts"},
            {"PosixFiles.walk", "java.nio walkFileTree + readAttributes"},
            {"PosixFiles.walk", "C floor: getdents64 + fstatat + openat",
                "java.nio walkFileTree + readAttributes"},
        };
        Side[][] workloads = {
            {WalkBench::oursIds, WalkBench::nioIds, WalkBench::nioWithFacts},
            {WalkBench::oursNames, WalkBench::nioNames},
            {WalkBench::oursFull, WalkBench::floor, WalkBench::nioIds},
        };
        String[] workloadNames = {"walk: mode, ids, link", "walk: mode, owner and group names, link",
            "walk: full status"};
        if (floor == null) {
            workloads = Arrays.copyOf(workloads, 2);
        }
        for (int w = 0; w < workloads.length; w++) {
            int sides = workloads[w].length;
            List<List<Double>> times = new ArrayList<>();
            for (int side = 0; side < sides; side++) {
                times.add(new ArrayList<>());
            }
            long[] counts = new long[sides];
            for (int round = 0; round < warmup + rounds; round++) {
                for (int side = 0; side < sides; side++) {
                    long start = System.nanoTime();
                    counts[side] = workloads[w][side].walk(tree);
                    double ms = (System.nanoTime() - start) / 1e6;
                    if (round >= warmup) {
                        times.get(side).add(ms);
                    }
                }
            }
            if (Arrays.stream(counts).distinct().count() != 1) {
                throw new AssertionError("the sides saw " + Arrays.toString(counts) + " entries");
            }
            for (int side = 0; side < sides; side++) {
                System.out.printf("%s\t%s\t%.1f\t%d%n", workloadNames[w], names[w][side],
                        median(times.get(side)), counts[side]);
            }
        }
        if (sink == 42) {
            System.err.println();
        }
    }

    static double median(List<Double> values) {
        double[] v = values.stream().mapToDouble(Double::doubleValue).sorted().toArray();
        return v.length % 2 == 1 ? v[v.length / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
    }

    static void make(Path tree, int entries, boolean flat) throws IOException {
        if (flat) {
            for (int i = 0; i < entries; i++) {
                Files.createFile(tree.resolve("e" + i));
            }
            return;
        }
        int made = 0;
        List<Path> level = List.of(tree);
        while (made < entries) {
            List<Path> next = new ArrayList<>();
            for (Path dir : level) {
                for (int i = 0; i < 200 && made < entries; i++, made++) {
                    Path p = dir.resolve("e" + i);
                    if (i % 10 == 9 && i < 190) {
                        Files.createSymbolicLink(p, Paths.get("e" + (i - 1)));
                    } else if (i >= 198) {
                        next.add(Files.createDirectory(p));
                    } else {
                        Files.createFile(p);
                    }
                }
            }
            if (next.isEmpty()) {
                break;
            }
            level = next;
        }
    }

    static int bits(Set<PosixFilePermission> permissions) {
        int bits = 0;
        for (PosixFilePermission p : permissions) {
            bits |= 0400 >> p.ordinal();
        }
        return bits;
    }

    static long oursIds(Path top) throws IOException {
        long[] count = {0};
        PosixFiles.walk(top, e -> {
            PosixFacts f = e.facts();
            sink += f.mode() + f.uid() + f.gid() + (f.isSymbolicLink() ? 1 : 0);
            count[0]++;
            return FileVisitResult.CONTINUE;
        });
        return count[0];
    }

    /** Every entry's full status, as the floor reads it. */
    static long oursFull(Path top) throws IOException {
        long[] count = {0};
        PosixFiles.walk(top, e -> {
            PosixFacts f = e.facts();
            sink += f.mode() + f.size() + f.inode() + f.uid() + f.blocks();
            count[0]++;
            return FileVisitResult.CONTINUE;
        });
        return count[0];
    }

    static long floor(Path top) {
        return FloorWalk.walk(top.toString());
    }

    static long oursNames(Path top) throws IOException {
        long[] count = {0};
        PosixFiles.walk(top, e -> {
            PosixFacts f = e.facts();
            sink += f.mode() + f.owner().getName().length() + f.group().getName().length()
                    + (f.isSymbolicLink() ? 1 : 0);
            count[0]++;
            return FileVisitResult.CONTINUE;
        });
        return count[0];
    }

    /** java.nio: every entry's PosixFileAttributes, as a walk that needs its mode must. */
    static long nio(Path top, boolean names) throws IOException {
        long[] count = {0};
        Files.walkFileTree(top, new SimpleFileVisitor<Path>() {
            @Override
            public FileVisitResult preVisitDirectory(Path d, BasicFileAttributes a)
                    throws IOException {
                read(d);
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult visitFile(Path f, BasicFileAttributes a) throws IOException {
                read(f);
                return FileVisitResult.CONTINUE;
            }

            private void read(Path p) throws IOException {
                PosixFileAttributes a = Files.readAttributes(p, PosixFileAttributes.class,
                        LinkOption.NOFOLLOW_LINKS);
                sink += bits(a.permissions()) + (a.isSymbolicLink() ? 1 : 0);
                if (names) {
                    sink += a.owner().getName().length() + a.group().getName().length();
                }
                count[0]++;
            }
        });
        return count[0];
    }

    /** What a caller had before walks: java.nio's walk and the library's status per entry. */
    static long nioWithFacts(Path top) throws IOException {
        long[] count = {0};
        Files.walkFileTree(top, new SimpleFileVisitor<Path>() {
            @Override
            public FileVisitResult preVisitDirectory(Path d, BasicFileAttributes a)
                    throws IOException {
                read(d);
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult visitFile(Path f, BasicFileAttributes a) throws IOException {
                read(f);
                return FileVisitResult.CONTINUE;
            }

            private void read(Path p) throws IOException {
                PosixFacts f = PosixFiles.facts(p);
                sink += f.mode() + f.uid() + f.gid() + (f.isSymbolicLink() ? 1 : 0);
                count[0]++;
            }
        });
        return count[0];
    }

    static long nioIds(Path top) throws IOException {
        return nio(top, false);
    }

    static long nioNames(Path top) throws IOException {
        return nio(top, true);
    }
}
