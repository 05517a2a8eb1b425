package com.tarn.io.file.reliabilitytest;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.FileNotFoundException;
import com.tarn.io.file.exception.InvalidUserException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicLong;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

/**
 * Concurrency stress: many threads call a mix of every native, on files of their own (where each
 * result is checked) and on files they all share (where only the kind of outcome is checked), for
 * a bounded time. Afterwards: no thread met anything but a documented outcome; the open file
 * descriptors and the resident memory are flat between the end of the warm-up and the end; and,
 * given the file that holds this JVM's standard output (--log), every log line in it is whole and
 * each thread's entry and exit lines pair up in order. That file is emptied once it has passed.
 *
 * <p>Arguments: --seconds N (20), --threads N (64), --log FILE, --rss-margin-mb N (48),
 * --fd-margin N (4). Exit status 0 when everything holds, 1 otherwise.
 */
public final class Stress {
    private static final Pattern LINE = Pattern.compile(
            "Time: \\[0x[0-9a-f]+\\], Thread ID: \\[0x([0-9A-F]{16}|NO_THREAD_ID)\\]: (.*)");
    private static final String ENTERING = "> entering: [";
    private static final String EXITING = "< exiting: [";

    private final List<String> faults = Collections.synchronizedList(new ArrayList<>());
    private final AtomicLong calls = new AtomicLong();
    private final AtomicLong raised = new AtomicLong();
    private final boolean root = isRoot();
    private Path shared;

    public static void main(String[] args) throws Exception {
        Map<String, String> options = new HashMap<>();
        for (int i = 0; i + 1 < args.length; i += 2) {
            options.put(args[i], args[i + 1]);
        }
        int seconds = Integer.parseInt(options.getOrDefault("--seconds", "20"));
        int threads = Integer.parseInt(options.getOrDefault("--threads", "64"));
        long rssMargin = Long.parseLong(options.getOrDefault("--rss-margin-mb", "48")) << 20;
        int fdMargin = Integer.parseInt(options.getOrDefault("--fd-margin", "4"));
        String log = options.get("--log");
        System.exit(new Stress().run(seconds, threads, log, rssMargin, fdMargin));
    }

    private int run(int seconds, int threads, String log, long rssMargin, int fdMargin)
            throws Exception {
        Path dir = Files.createTempDirectory("orvane-stress");
        try {
            shared = dir.resolve("shared");
            Files.createDirectory(shared);
            Files.createFile(shared.resolve("file"));
            Files.createDirectory(shared.resolve("dir"));
            Files.createSymbolicLink(shared.resolve("link"), Paths.get("file"));
            Files.createSymbolicLink(shared.resolve("dangling"), Paths.get("missing"));

            long warmUpEnd = System.nanoTime() + Math.max(1, seconds / 4) * 1_000_000_000L;
            long end = System.nanoTime() + seconds * 1_000_000_000L;
            final long[] before = new long[2];
            CyclicBarrier warm = new CyclicBarrier(threads + 1);
            CyclicBarrier measured = new CyclicBarrier(threads + 1);
            List<Thread> workers = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                Path own = dir.resolve("t" + t);
                Files.createDirectory(own);
                Files.createFile(own.resolve("file"));
                Files.createSymbolicLink(own.resolve("link"), Paths.get("file"));
                final int index = t;
                Thread worker = new Thread(() -> {
                    Random random = new Random(index);
                    try {
                        work(own, random, warmUpEnd);
                        warm.await();
                        measured.await();
                        work(own, random, end);
                    } catch (Throwable e) {
                        fault("thread " + index + ": " + e);
                    }
                }, "stress-" + t);
                workers.add(worker);
                worker.start();
            }
            warm.await();
            before[0] = openDescriptors();
            before[1] = residentBytes();
            measured.await();
            for (Thread worker : workers) {
                worker.join();
            }
            long fds = openDescriptors();
            long rss = residentBytes();
            if (Math.abs(fds - before[0]) > fdMargin) {
                fault("open descriptors went from " + before[0] + " to " + fds);
            }
            if (rss - before[1] > rssMargin) {
                fault("resident memory grew from " + (before[1] >> 20) + " MB to " + (rss >> 20)
                        + " MB");
            }
            String logSummary = "";
            if (log != null) {
                int faultsBefore = faults.size();
                logSummary = checkLog(Paths.get(log));
                if (faults.size() == faultsBefore) {
                    // Checked and whole (every line of the JNI checker would have been a
                    // fault): empty the file, which run-java.sh appends to, so that the
                    // hundreds of megabytes do not stay behind.
                    try (FileChannel out = FileChannel.open(Paths.get(log), StandardOpenOption.WRITE)) {
                        out.truncate(0);
                    }
                }
            }
            System.err.printf("stress: %d threads, %d s: %d native calls (%d raised as expected);"
                    + " descriptors %d -> %d; resident %d MB -> %d MB%s%n",
                    threads, seconds, calls.get(), raised.get(), before[0], fds,
                    before[1] >> 20, rss >> 20, logSummary);
        } finally {
            removeTree(dir);
        }
        if (!faults.isEmpty()) {
            System.err.println("FAILED: " + faults.size() + " faults; the first ones:");
            faults.stream().limit(20).forEach(f -> System.err.println("  " + f));
            return 1;
        }
        return 0;
    }

    // ---- The work of one thread --------------------------------------------------------------

    private void work(Path own, Random random, long until) throws IOException {
        String file = own.resolve("file").toString();
        String link = own.resolve("link").toString();
        String newLink = own.resolve("new-link").toString();
        String missing = own.resolve("missing").toString();
        String ownUid = uid();
        String ownGid = gid();
        while (System.nanoTime() < until) {
            int op = random.nextInt(12);
            try {
                switch (op) {
                    case 0: {  // all three triplets at once, read back
                        int u = random.nextInt(8) | 4, g = random.nextInt(8), w = random.nextInt(8);
                        UnixOrvane.setPermissions(file, u, g, w);
                        check(UnixOrvane.getUserPermissions(file) == u, "user triplet", file);
                        check(UnixOrvane.getGroupPermissions(file) == g, "group triplet", file);
                        check(UnixOrvane.getWorldPermissions(file) == w, "world triplet", file);
                        count(4);
                        break;
                    }
                    case 1: {  // one class at a time; a triplet's higher bits are ignored
                        int v = random.nextInt();
                        switch (random.nextInt(3)) {
                            case 0:
                                UnixOrvane.setUserPermissions(file, v | 4);
                                check(UnixOrvane.getUserPermissions(file) == ((v | 4) & 7), "user", file);
                                break;
                            case 1:
                                UnixOrvane.setGroupPermissions(file, v);
                                check(UnixOrvane.getGroupPermissions(file) == (v & 7), "group", file);
                                break;
                            default:
                                UnixOrvane.setWorldPermissions(file, v);
                                check(UnixOrvane.getWorldPermissions(file) == (v & 7), "world", file);
                        }
                        count(2);
                        break;
                    }
                    case 2: {  // the special bits
                        int on = random.nextBoolean() ? random.nextInt() | 1 : 0;
                        int expected = on != 0 ? 1 : 0;
                        switch (random.nextInt(3)) {
                            case 0:
                                UnixOrvane.setUIDBit(file, on);
                                check(UnixOrvane.isSetUIDBit(file) == expected, "set-user-id", file);
                                break;
                            case 1:
                                UnixOrvane.setGIDBit(file, on);
                                check(UnixOrvane.isSetGIDBit(file) == expected, "set-group-id", file);
                                break;
                            default:
                                UnixOrvane.setStickyBit(file, on);
                                check(UnixOrvane.isSetStickyBit(file) == expected, "sticky", file);
                        }
                        count(2);
                        break;
                    }
                    case 3: {  // ownership by id; an id without an entry reads as its number
                        boolean away = root && random.nextBoolean();
                        UnixOrvane.setFileOwner(file, away ? "2000000000" : ownUid);
                        UnixOrvane.setFileGroup(file, away ? "2000000000" : ownGid);
                        String owner = UnixOrvane.getFileOwner(file);
                        String group = UnixOrvane.getFileGroup(file);
                        check(owner != null && (!away || owner.equals("2000000000")), "owner " + owner, file);
                        check(group != null && (!away || group.equals("2000000000")), "group " + group, file);
                        UnixOrvane.setFileOwner(file, ownUid);
                        UnixOrvane.setFileGroup(file, ownGid);
                        count(6);
                        break;
                    }
                    case 4: {  // a link's life
                        String text = "target-" + random.nextInt(1000);
                        UnixOrvane.createSymLink(newLink, text);
                        check(UnixOrvane.isSymLink(newLink) == 1, "new link", newLink);
                        check(text.equals(UnixOrvane.getSymLinkValue(newLink)), "link text", newLink);
                        UnixOrvane.symlinkDelete(newLink);
                        count(4);
                        expect(() -> UnixOrvane.isSymLink(newLink), FileNotFoundException.class, 2);
                        break;
                    }
                    case 5: {  // a link is read itself and never changed through
                        check(UnixOrvane.getUserPermissions(link) == 7, "link mode", link);
                        UnixOrvane.setWorldPermissions(link, 0);
                        UnixOrvane.setUIDBit(link, 1);
                        check(UnixOrvane.isSetUIDBit(link) == 0, "link set-user-id", link);
                        check("file".equals(UnixOrvane.getSymLinkValue(link)), "link text", link);
                        count(5);
                        break;
                    }
                    case 6: {
                        String[] mounts = UnixOrvane.getMountedFileSystems();
                        check(mounts != null && Arrays.asList(mounts).contains("/"), "mount list", "/");
                        count(1);
                        break;
                    }
                    case 7: {
                        long free = UnixOrvane.getFreeSpace(file);
                        long size = UnixOrvane.getFileSystemSize(file);
                        check(size > 0 && free >= 0 && Long.compareUnsigned(free, size) <= 0,
                                "space " + free + " of " + size, file);
                        count(2);
                        break;
                    }
                    case 8:  // failures, each with its documented exception
                        switch (random.nextInt(6)) {
                            case 0:
                                expect(() -> UnixOrvane.getGroupPermissions(missing), FileNotFoundException.class, 2);
                                break;
                            case 1:
                                expect(() -> UnixOrvane.getSymLinkValue(file), OrvaneIOException.class, 22);
                                break;
                            case 2:
                                expect(() -> UnixOrvane.setUserPermissions(null, 7), OrvaneIOException.class, 0);
                                break;
                            case 3:
                                expect(() -> UnixOrvane.createSymLink(null, "x"), OrvaneIOException.class, 0);
                                break;
                            case 4:
                                expect(() -> UnixOrvane.getFreeSpace(missing), FileNotFoundException.class, 2);
                                break;
                            default:
                                expect(() -> UnixOrvane.setFileOwner(file, "no-such-user-here"),
                                        InvalidUserException.class, 0);
                        }
                        break;
                    default:  // the shared files: any result, any documented exception
                        onShared(random);
                }
            } catch (OrvaneIOException e) {
                fault("op " + op + " raised " + e);
            } catch (UnsatisfiedLinkError e) {
                fault("a native is missing: " + e.getMessage());
                return;
            }
        }
    }

    private void onShared(Random random) {
        String[] paths = {
            shared.resolve("file").toString(), shared.resolve("dir").toString(),
            shared.resolve("link").toString(), shared.resolve("dangling").toString(),
            shared.resolve("l" + random.nextInt(4)).toString(),
        };
        String p = paths[random.nextInt(paths.length)];
        try {
            count(1);
            switch (random.nextInt(16)) {
                case 0: UnixOrvane.getUserPermissions(p); break;
                case 1: UnixOrvane.setPermissions(p, 7, random.nextInt(8), random.nextInt(8)); break;
                case 2: UnixOrvane.setGroupPermissions(p, random.nextInt(8)); break;
                case 3: UnixOrvane.isSetGIDBit(p); break;
                case 4: UnixOrvane.setStickyBit(p, random.nextInt(2)); break;
                case 5: UnixOrvane.getFileOwner(p); break;
                case 6: UnixOrvane.getFileGroup(p); break;
                case 7: UnixOrvane.setFileGroup(p, gid()); break;
                case 8: UnixOrvane.isSymLink(p); break;
                case 9: UnixOrvane.getSymLinkValue(p); break;
                case 10: UnixOrvane.createSymLink(shared.resolve("l" + random.nextInt(4)).toString(), "file"); break;
                case 11: UnixOrvane.symlinkDelete(shared.resolve("l" + random.nextInt(4)).toString()); break;
                case 12: UnixOrvane.getFileSystemSize(p); break;
                case 13: UnixOrvane.setUIDBit(p, random.nextInt(2)); break;
                case 14: UnixOrvane.getWorldPermissions(p); break;
                default: UnixOrvane.setFileOwner(p, uid()); break;
            }
        } catch (OrvaneIOException e) {
            // Another thread may have removed or replaced the entry: any documented kind, with
            // its error number.
            raised.incrementAndGet();
            if (e.errno() < 0) {
                fault("shared: message without its error number: " + e.getMessage());
            }
        }
    }

    private interface Call {
        void run() throws OrvaneIOException;
    }

    private void expect(Call call, Class<? extends OrvaneIOException> kind, int errno) {
        count(1);
        try {
            call.run();
            fault("nothing raised where " + kind.getSimpleName() + " was due");
        } catch (OrvaneIOException e) {
            raised.incrementAndGet();
            if (e.getClass() != kind || e.errno() != errno) {
                fault("raised " + e.getClass().getSimpleName() + " " + e.errno() + " where "
                        + kind.getSimpleName() + " " + errno + " was due: " + e.getMessage());
            }
        }
    }

    private void count(int n) {
        calls.addAndGet(n);
    }

    private void check(boolean ok, String what, String path) {
        if (!ok) {
            fault(what + " wrong for " + path);
        }
    }

    private void fault(String what) {
        if (faults.size() < 1000) {
            faults.add(what);
        }
    }

    // ---- The log -----------------------------------------------------------------------------

    /**
     * Every line of the log is whole and every thread's entry and exit lines pair up, innermost
     * first; a line that is not of the log's layout is a fault (the JNI checker's lines too).
     */
    private String checkLog(Path log) throws IOException {
        Map<String, ArrayDeque<String>> stacks = new HashMap<>();
        long lines = 0, entries = 0;
        try (BufferedReader in = new BufferedReader(new InputStreamReader(
                Files.newInputStream(log), StandardCharsets.ISO_8859_1), 1 << 16)) {
            for (String line; (line = in.readLine()) != null; ) {
                Matcher m = LINE.matcher(line);
                if (!m.matches()) {
                    fault("not a whole log line: [" + line + "]");
                    continue;
                }
                lines++;
                String id = m.group(1), message = m.group(2);
                if (id.equals("NO_THREAD_ID")) {
                    fault("a line without its thread: " + line);
                    continue;
                }
                ArrayDeque<String> stack = stacks.computeIfAbsent(id, k -> new ArrayDeque<>());
                if (message.startsWith(ENTERING) && message.endsWith("]")) {
                    stack.push(message.substring(ENTERING.length(), message.length() - 1));
                    entries++;
                } else if (message.startsWith(EXITING) && message.endsWith("]")) {
                    String name = message.substring(EXITING.length(), message.length() - 1);
                    String open = stack.poll();
                    if (!name.equals(open)) {
                        fault("thread " + id + " exits " + name + " inside " + open);
                    }
                }
            }
        }
        stacks.forEach((id, stack) -> {
            if (!stack.isEmpty()) {
                fault("thread " + id + " never left " + stack);
            }
        });
        if (entries == 0) {
            fault("the log holds no entry line");
        }
        return "; log: " + lines + " lines, " + entries + " entry/exit pairs, "
                + stacks.size() + " threads";
    }

    // ---- The process -------------------------------------------------------------------------

    private static long openDescriptors() throws IOException {
        try (Stream<Path> fds = Files.list(Paths.get("/proc/self/fd"))) {
            return fds.count();
        }
    }

    private static long residentBytes() throws IOException {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", "")) << 10;
            }
        }
        throw new IOException("no VmRSS in /proc/self/status");
    }

    private static String statusField(String field, int index) {
        try {
            for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
                if (line.startsWith(field)) {
                    return line.substring(field.length()).trim().split("\\s+")[index];
                }
            }
        } catch (IOException e) {
            // fall through
        }
        return "-1";
    }

    private static String uid() {
        return statusField("Uid:", 1);
    }

    private static String gid() {
        return statusField("Gid:", 1);
    }

    static boolean isRoot() {
        return uid().equals("0");
    }

    static void removeTree(Path dir) throws IOException, InterruptedException {
        new ProcessBuilder("rm", "-rf", "--", dir.toString()).inheritIO().start().waitFor();
    }
}
