package com.tarn.io.file.reliabilitytest;

import com.tarn.io.file.SystemErrors;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.FileNotFoundException;
import com.tarn.io.file.exception.InvalidGroupException;
import com.tarn.io.file.exception.InvalidUserException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Set;
import java.util.TreeMap;

/**
 * Every native against bad input: null, "", paths of 4095, 4096 and 100,000 bytes, unpaired
 * surrogates, U+0000 and a character beyond U+FFFF; every int argument against 0, 7, 8, 15, -1
 * and the int limits; the user and group texts against signed, padded and overflowing numbers.
 * Each case must do its job or raise its documented exception; when it raises, nothing in the
 * temporary tree has changed, and when it returns, nothing changed but what it was asked to
 * change. The tree is compared by a snapshot of every entry's name (as bytes), type, mode, owner,
 * group and link text, taken with find(1) so that names that are no valid text compare too.
 *
 * <p>The natives of the metadata calls and of roots (PosixMetaNative, PosixRootNative), which
 * take paths as bytes relative to a directory's descriptor, are swept by reflection, one
 * argument bad at a time: each must return (an errno, or null with one), never raise, and when
 * it fails leave the tree, its extended attributes and the template beside it as they were.
 *
 * <p>Needs root, so that ownership changes really happen (exit status 77 otherwise). Works only
 * inside a temporary directory of its own. Exit status 0 when every case holds, 1 otherwise.
 */
public final class BadInputSweep {
    /** The fixture's owner and group ids and the mode of its regular files. */
    private static final int OWNER = 1234;
    private static final int MODE = 0644;
    /** With ORVANE_SWEEP_VERBOSE set, every case and its outcome is shown. */
    private static final boolean VERBOSE = System.getenv("ORVANE_SWEEP_VERBOSE") != null;

    // Names of the fixture, as bytes (each char one byte).
    private static final String LONE_HIGH = bytes(0x61, 0xED, 0xA0, 0x80, 0x62);
    private static final String LONE_LOW = bytes(0x61, 0xED, 0xB0, 0x80, 0x62);
    private static final String NUL = bytes(0x61, 0xC0, 0x80, 0x62);
    private static final String ASTRAL = bytes(0x61, 0xF0, 0x9F, 0x98, 0x80, 0x62);

    private final Path base;
    private final Path template;
    private final String tree;
    private final String longPath;  // 4095 bytes, an existing regular file
    private final String longName;  // its name below the tree
    private Map<String, Entry> pristine;
    private boolean dirty = true;
    private int cases, jobs, raised;
    private final List<String> faults = new ArrayList<>();
    private final Set<String> natives = new HashSet<>();

    private BadInputSweep(Path base) {
        this.base = base;
        // As long as the tree's own name, so that its copy of the long path fits too.
        this.template = base.resolve("T");
        this.tree = base.resolve("t").toString();
        StringBuilder p = new StringBuilder(tree);
        while (p.length() < 4095 - 250) {
            p.append('/').append(repeat('d', 200));
        }
        int leaf = 4095 - p.length() - 1;
        p.append('/').append(repeat('f', leaf));
        this.longPath = p.toString();
        if (longPath.length() != 4095) {
            throw new IllegalStateException("long path of " + longPath.length() + " bytes");
        }
        this.longName = longPath.substring(tree.length() + 1);
    }

    public static void main(String[] args) throws Exception {
        if (!Stress.isRoot()) {
            System.err.println("SKIPPED: the sweep changes owners and needs root");
            System.exit(77);
        }
        Path base = Files.createTempDirectory("orvane-sweep");
        int rc;
        try {
            rc = new BadInputSweep(base).run();
        } finally {
            Stress.removeTree(base);
        }
        System.exit(rc);
    }

    private int run() throws Exception {
        makeTemplate();
        sweepPaths();
        sweepInts();
        sweepTexts();
        sweepDescriptorNatives();
        System.err.printf("sweep (%s): %d cases over %d natives: %d did their job, %d raised as"
                + " documented, %d faults%n", System.getenv("LC_ALL"), cases, natives.size(),
                jobs, raised, faults.size());
        if (!faults.isEmpty()) {
            faults.stream().limit(40).forEach(f -> System.err.println("  FAULT " + f));
            return 1;
        }
        return 0;
    }

    // ---- The fixture --------------------------------------------------------------------------

    /** The tree that every case starts from; the names that are no valid text come from printf. */
    private void makeTemplate() throws Exception {
        String t = template.toString();
        String longDir = longName.substring(0, longName.lastIndexOf('/'));
        sh("mkdir -p '" + t + "/d' '" + t + "/" + longDir + "'"
                + " && cd '" + t + "'"
                + " && touch f '" + longName + "'"
                + " \"$(printf 'a\\355\\240\\200b')\" \"$(printf 'a\\355\\260\\200b')\""
                + " \"$(printf 'a\\300\\200b')\" \"$(printf 'a\\360\\237\\230\\200b')\""
                + " && ln -s f l && ln -s missing x"
                + " && find . -type f -exec chmod " + Integer.toOctalString(MODE) + " {} +"
                + " && chown -hR " + OWNER + ":" + OWNER + " .");
        reset();
        pristine = snapshot();
        for (String name : new String[] {"f", "l", longName, LONE_HIGH, LONE_LOW, NUL, ASTRAL}) {
            if (!pristine.containsKey(name)) {
                throw new IllegalStateException("fixture lacks " + name);
            }
        }
    }

    private void reset() throws Exception {
        sh("rm -rf '" + tree + "' && cp -a '" + template + "' '" + tree + "'");
        dirty = false;
    }

    // ---- The cases ----------------------------------------------------------------------------

    /** What a path argument may be, and what the fixture holds there. */
    private enum Kind { NULL, EMPTY, REGULAR, LINK, TOO_LONG, MISSING, ODD }

    private static final class PathCase {
        final String label;
        final String path;
        final Kind kind;
        final String name;  // the entry below the tree, as bytes

        PathCase(String label, String path, Kind kind, String name) {
            this.label = label;
            this.path = path;
            this.kind = kind;
            this.name = name;
        }
    }

    private List<PathCase> pathCases() {
        String x = repeat('x', 100_000 - longPath.length());
        return Arrays.asList(
                new PathCase("null", null, Kind.NULL, null),
                new PathCase("empty", "", Kind.EMPTY, null),
                new PathCase("regular file", tree + "/f", Kind.REGULAR, "f"),
                new PathCase("link", tree + "/l", Kind.LINK, "l"),
                new PathCase("missing", tree + "/missing", Kind.MISSING, "missing"),
                new PathCase("4095 bytes", longPath, Kind.REGULAR, longName),
                // Cut to 4095 bytes, these two would name that file.
                new PathCase("4096 bytes", longPath + "x", Kind.TOO_LONG, null),
                new PathCase("100000 bytes", longPath + x, Kind.TOO_LONG, null),
                new PathCase("unpaired high surrogate", tree + "/a\uD800b", Kind.ODD, LONE_HIGH),
                new PathCase("unpaired low surrogate", tree + "/a\uDC00b", Kind.ODD, LONE_LOW),
                new PathCase("U+0000", tree + "/a\u0000b", Kind.ODD, NUL),
                // Beyond U+FFFF: the file whose name is the character's UTF-8.
                new PathCase("U+1F600", tree + "/a\uD83D\uDE00b", Kind.REGULAR, ASTRAL));
    }

    private interface Call {
        Object run(String path) throws OrvaneIOException;
    }

    /** What one native does with a path; one entry per native that takes a path. */
    private static final class PathNative {
        final String name;
        final Call call;
        final Expect onRegular;  // on a regular file of the fixture (mode 0644, owner 1234)
        final Expect onLink;     // on the link l -> f
        final boolean nullIsQuiet;

        PathNative(String name, Call call, Expect onRegular, Expect onLink, boolean nullIsQuiet) {
            this.name = name;
            this.call = call;
            this.onRegular = onRegular;
            this.onLink = onLink;
            this.nullIsQuiet = nullIsQuiet;
        }
    }

    private List<PathNative> pathNatives() throws IOException {
        String owner = nameOf("/etc/passwd", OWNER);
        String group = nameOf("/etc/group", OWNER);
        List<PathNative> n = new ArrayList<>();
        n.add(new PathNative("getUserPermissions", UnixOrvane::getUserPermissions, result(6), result(7), false));
        n.add(new PathNative("getGroupPermissions", UnixOrvane::getGroupPermissions, result(4), result(7), false));
        n.add(new PathNative("getWorldPermissions", UnixOrvane::getWorldPermissions, result(4), result(7), false));
        n.add(new PathNative("setUserPermissions", p -> { UnixOrvane.setUserPermissions(p, 5); return null; },
                mode(0544), unchanged(), false));
        n.add(new PathNative("setGroupPermissions", p -> { UnixOrvane.setGroupPermissions(p, 5); return null; },
                mode(0654), unchanged(), false));
        n.add(new PathNative("setWorldPermissions", p -> { UnixOrvane.setWorldPermissions(p, 5); return null; },
                mode(0645), unchanged(), false));
        n.add(new PathNative("setPermissions", p -> { UnixOrvane.setPermissions(p, 7, 5, 0); return null; },
                mode(0750), unchanged(), false));
        n.add(new PathNative("isSetUIDBit", UnixOrvane::isSetUIDBit, result(0), result(0), false));
        n.add(new PathNative("isSetGIDBit", UnixOrvane::isSetGIDBit, result(0), result(0), false));
        n.add(new PathNative("isSetStickyBit", UnixOrvane::isSetStickyBit, result(0), result(0), false));
        n.add(new PathNative("setUIDBit", p -> { UnixOrvane.setUIDBit(p, 1); return null; },
                mode(04644), unchanged(), false));
        n.add(new PathNative("setGIDBit", p -> { UnixOrvane.setGIDBit(p, 1); return null; },
                mode(02644), unchanged(), false));
        n.add(new PathNative("setStickyBit", p -> { UnixOrvane.setStickyBit(p, 1); return null; },
                mode(01644), unchanged(), false));
        n.add(new PathNative("getFileOwner", UnixOrvane::getFileOwner, result(owner), result(owner), false));
        n.add(new PathNative("getFileGroup", UnixOrvane::getFileGroup, result(group), result(group), false));
        n.add(new PathNative("setFileOwner", p -> { UnixOrvane.setFileOwner(p, "0"); return null; },
                owner(0, OWNER), owner(0, OWNER), false));
        n.add(new PathNative("setFileGroup", p -> { UnixOrvane.setFileGroup(p, "0"); return null; },
                owner(OWNER, 0), owner(OWNER, 0), false));
        n.add(new PathNative("isSymLink", UnixOrvane::isSymLink, result(0), result(1), false));
        n.add(new PathNative("getSymLinkValue", UnixOrvane::getSymLinkValue,
                raises(OrvaneIOException.class, SystemErrors.number("EINVAL")), result("f"), false));
        n.add(new PathNative("symlinkDelete", p -> { UnixOrvane.symlinkDelete(p); return null; },
                removed(), removed(), false));
        n.add(new PathNative("createSymLink", p -> { UnixOrvane.createSymLink(p, "f"); return null; },
                unchanged(), unchanged(), false));
        n.add(new PathNative("getFreeSpace", UnixOrvane::getFreeSpace, positive(), positive(), true));
        n.add(new PathNative("getFileSystemSize", UnixOrvane::getFileSystemSize, positive(), positive(), true));
        return n;
    }

    private void sweepPaths() throws Exception {
        for (PathNative n : pathNatives()) {
            for (PathCase c : pathCases()) {
                Expect e;
                switch (c.kind) {
                    case NULL:
                        e = n.nullIsQuiet ? either(result(0L)) : raises(OrvaneIOException.class, 0);
                        break;
                    case EMPTY:
                        e = raises(FileNotFoundException.class, SystemErrors.number("ENOENT"));
                        break;
                    case REGULAR:
                        e = n.onRegular;
                        break;
                    case LINK:
                        e = n.onLink;
                        break;
                    case TOO_LONG:
                        e = raises(FileNotFoundException.class, SystemErrors.number("ENAMETOOLONG"));
                        break;
                    case MISSING:
                        e = n.name.equals("createSymLink") ? link("f")
                                : raises(FileNotFoundException.class, SystemErrors.number("ENOENT"));
                        break;
                    default:
                        e = either(n.onRegular);
                }
                run(n.name, c.label, c.name, () -> n.call.run(c.path), e);
            }
        }
        // The second argument of createSymLink, the link's text.
        String link = tree + "/new";
        run("createSymLink", "text null", "new", () -> { UnixOrvane.createSymLink(link, null); return null; },
                raises(OrvaneIOException.class, 0));
        run("createSymLink", "text empty", "new", () -> { UnixOrvane.createSymLink(link, ""); return null; },
                raises(FileNotFoundException.class, SystemErrors.number("ENOENT")));
        run("createSymLink", "text of 4095 bytes", "new",
                () -> { UnixOrvane.createSymLink(link, longPath); return null; }, link(longPath));
        for (String text : new String[] {longPath + "x", longPath + repeat('x', 100_000 - longPath.length())}) {
            run("createSymLink", "text of " + text.length() + " bytes", "new",
                    () -> { UnixOrvane.createSymLink(link, text); return null; },
                    raises(FileNotFoundException.class, SystemErrors.number("ENAMETOOLONG")));
        }
        String[][] odd = {
            {"unpaired high surrogate", "a\uD800b", LONE_HIGH}, {"unpaired low surrogate", "a\uDC00b", LONE_LOW},
            {"U+0000", "a\u0000b", NUL}, {"U+1F600", "a\uD83D\uDE00b", ASTRAL},
        };
        for (String[] o : odd) {
            run("createSymLink", "text with " + o[0], "new",
                    () -> { UnixOrvane.createSymLink(link, o[1]); return null; },
                    o[2].equals(ASTRAL) ? link(o[2]) : either(link(o[2])));
        }
        run("getMountedFileSystems", "no arguments", null, () -> {
            String[] mounts = UnixOrvane.getMountedFileSystems();
            return mounts != null && Arrays.asList(mounts).contains("/");
        }, result(true));
    }

    private static final int[] INTS = {0, 7, 8, 15, -1, Integer.MIN_VALUE, Integer.MAX_VALUE};

    private void sweepInts() throws Exception {
        String f = tree + "/f";
        for (int v : INTS) {
            int t = v & 7;
            String label = "int " + v;
            run("setUserPermissions", label, "f", () -> { UnixOrvane.setUserPermissions(f, v); return null; },
                    mode(t << 6 | (MODE & 077)));
            run("setGroupPermissions", label, "f", () -> { UnixOrvane.setGroupPermissions(f, v); return null; },
                    mode(t << 3 | (MODE & 0707)));
            run("setWorldPermissions", label, "f", () -> { UnixOrvane.setWorldPermissions(f, v); return null; },
                    mode(t | (MODE & 0770)));
            run("setPermissions", "user " + label, "f", () -> { UnixOrvane.setPermissions(f, v, 5, 1); return null; },
                    mode(t << 6 | 051));
            run("setPermissions", "group " + label, "f", () -> { UnixOrvane.setPermissions(f, 6, v, 1); return null; },
                    mode(0601 | t << 3));
            run("setPermissions", "world " + label, "f", () -> { UnixOrvane.setPermissions(f, 6, 5, v); return null; },
                    mode(0650 | t));
            int on = v != 0 ? 1 : 0;
            run("setUIDBit", label, "f", () -> { UnixOrvane.setUIDBit(f, v); return null; },
                    mode(MODE | on * 04000));
            run("setGIDBit", label, "f", () -> { UnixOrvane.setGIDBit(f, v); return null; },
                    mode(MODE | on * 02000));
            run("setStickyBit", label, "f", () -> { UnixOrvane.setStickyBit(f, v); return null; },
                    mode(MODE | on * 01000));
        }
    }

    private void sweepTexts() throws Exception {
        String f = tree + "/f";
        String twentyNines = repeat('9', 20);
        String[] names = {"-1", "+5", "5 ", "9223372036854775808", twentyNines};
        for (int group = 0; group < 2; group++) {
            final boolean g = group == 1;
            String nat = g ? "setFileGroup" : "setFileOwner";
            Class<? extends OrvaneIOException> invalid = g ? InvalidGroupException.class
                    : InvalidUserException.class;
            TextCall call = text -> {
                if (g) {
                    UnixOrvane.setFileGroup(f, text);
                } else {
                    UnixOrvane.setFileOwner(f, text);
                }
            };
            // Ids: the number itself, never looked up.
            for (String id : new String[] {"0", "000", "2147483648", "4294967294"}) {
                long value = Long.parseLong(id);
                run(nat, "text " + id, "f", () -> { call.run(id); return null; },
                        g ? owner(OWNER, value) : owner(value, OWNER));
            }
            // 4294967295 would leave the id as it is, 4294967296 wrap around to 0: either that,
            // or the text is refused.
            run(nat, "text 4294967295", "f", () -> { call.run("4294967295"); return null; },
                    either(unchanged()));
            run(nat, "text 4294967296", "f", () -> { call.run("4294967296"); return null; },
                    either(g ? owner(OWNER, 0) : owner(0, OWNER)));
            // Names that no user or group has.
            for (String name : names) {
                if (databaseHas(g ? "/etc/group" : "/etc/passwd", name)) {
                    continue;
                }
                run(nat, "text [" + name + "]", "f", () -> { call.run(name); return null; }, raises(invalid, 0));
            }
            // The general strings as the second argument.
            run(nat, "text null", "f", () -> { call.run(null); return null; }, raises(OrvaneIOException.class, 0));
            run(nat, "text empty", "f", () -> { call.run(""); return null; },
                    either(g ? owner(OWNER, 0) : owner(0, OWNER)));
            for (PathCase c : pathCases()) {
                if (c.kind == Kind.TOO_LONG || c.kind == Kind.ODD || c.label.startsWith("4095")
                        || c.label.startsWith("U+1F600")) {
                    run(nat, "text of " + c.label, "f", () -> { call.run(c.path); return null; },
                            raisesAny());
                }
            }
        }
    }

    private interface TextCall {
        void run(String text) throws OrvaneIOException;
    }

    private interface Action {
        Object run() throws OrvaneIOException;
    }

    // ---- The natives that take bytes relative to a descriptor ---------------------------------

    /** Bad values of each argument type, in turn in place of a good one. */
    private List<Object> badValues(Class<?> type) {
        if (type == byte[].class) {
            byte[] nul = {'a', 0, 'b'};
            return Arrays.asList(null, new byte[0], nul, repeat('x', 4096).getBytes(
                    StandardCharsets.ISO_8859_1), repeat('x', 100_000).getBytes(
                    StandardCharsets.ISO_8859_1), "../T/f".getBytes(StandardCharsets.US_ASCII),
                    (tree + "/f").getBytes(StandardCharsets.US_ASCII), "l/x".getBytes(
                    StandardCharsets.US_ASCII), LONE_HIGH.getBytes(StandardCharsets.ISO_8859_1));
        }
        if (type == int.class) {
            return Arrays.asList(-1, 7, Integer.MIN_VALUE, Integer.MAX_VALUE);
        }
        if (type == long.class) {
            return Arrays.asList(-1L, Long.MIN_VALUE, Long.MAX_VALUE);
        }
        if (type == int[].class) {
            return Arrays.asList(null, new int[0]);
        }
        if (type == long[].class) {
            return Arrays.asList(null, new long[0], new long[3]);
        }
        return Arrays.asList(true);
    }

    /** A good value of parameter i of m: the tree's descriptor, the file f, its attribute. */
    private static Object goodValue(java.lang.reflect.Method m, int i, int dirfd) {
        Class<?> type = m.getParameterTypes()[i];
        int bytesBefore = 0;
        for (int j = 0; j < i; j++) {
            bytesBefore += m.getParameterTypes()[j] == byte[].class ? 1 : 0;
        }
        if (type == byte[].class) {
            boolean meta = m.getDeclaringClass().getSimpleName().equals("PosixMetaNative");
            String text = bytesBefore == 0 ? "f" : meta ? "user.sweep" : "g";
            if (m.getName().equals("read") || m.getName().equals("write")) {
                return new byte[16];
            }
            return text.getBytes(StandardCharsets.US_ASCII);
        }
        if (type == int.class) {
            return i == 0 ? dirfd : 0;
        }
        if (type == long.class) {
            return 0L;
        }
        if (type == int[].class) {
            return new int[1];
        }
        if (type == long[].class) {
            return new long[64];
        }
        return false;
    }

    private static java.lang.reflect.Method method(String cls, String name, Class<?>... types)
            throws Exception {
        java.lang.reflect.Method m = Class.forName(cls).getDeclaredMethod(name, types);
        m.setAccessible(true);
        return m;
    }

    /** A handle on the tree (O_PATH), opened afresh for each case, since a reset replaces it. */
    private int openTree() throws Exception {
        int fd = (Integer) method("com.tarn.io.file.PosixTreeNative", "openDirectory", int.class,
                byte[].class, int.class, int[].class).invoke(null, -100,
                tree.getBytes(StandardCharsets.ISO_8859_1), 0, new int[1]);
        if (fd < 0) {
            throw new IOException("cannot open " + tree);
        }
        return fd;
    }

    /** The extended attributes of the tree and of the template, as getfattr dumps them. */
    private String attributes() throws Exception {
        Process p = new ProcessBuilder("getfattr", "-R", "-h", "-d", "-m", "-", tree,
                template.toString()).redirectErrorStream(true).start();
        String out = new String(readAll(p.getInputStream()), StandardCharsets.ISO_8859_1);
        p.waitFor();
        return out;
    }

    private void sweepDescriptorNatives() throws Exception {
        java.lang.reflect.Method close = method("com.tarn.io.file.PosixTreeNative", "close",
                int.class);
        Map<String, Entry> templateBefore = snapshotOf(template.toString());
        sh("setfattr -n user.kept -v 1 '" + template + "/f' && rm -rf '" + tree + "' && cp -a '"
                + template + "' '" + tree + "'");
        String attributesBefore = attributes();
        for (String cls : new String[] {"com.tarn.io.file.PosixMetaNative",
                "com.tarn.io.file.PosixRootNative"}) {
            for (java.lang.reflect.Method m : Class.forName(cls).getDeclaredMethods()) {
                if (!java.lang.reflect.Modifier.isNative(m.getModifiers())) {
                    continue;
                }
                m.setAccessible(true);
                Class<?>[] types = m.getParameterTypes();
                for (int i = 0; i < types.length; i++) {
                    for (Object bad : badValues(types[i])) {
                        if (i == 0 && Integer.valueOf(7).equals(bad)) {
                            continue;  // another descriptor of the process's, which it keeps
                        }
                        descriptorCase(m, i, bad, close, attributesBefore);
                    }
                }
            }
        }
        if (!snapshotOf(template.toString()).equals(templateBefore)) {
            faults.add("the descriptor natives changed the template beside the tree: "
                    + difference(templateBefore, snapshotOf(template.toString())));
        }
    }

    /** One case: parameter i of m bad, the others good. */
    private void descriptorCase(java.lang.reflect.Method m, int i, Object bad,
            java.lang.reflect.Method close, String attributesBefore) throws Exception {
        String name = m.getDeclaringClass().getSimpleName() + "." + m.getName();
        natives.add(name);
        cases++;
        if (dirty) {
            reset();
        }
        int dirfd = openTree();
        Object[] args = new Object[m.getParameterCount()];
        for (int j = 0; j < args.length; j++) {
            args[j] = j == i ? bad : goodValue(m, j, dirfd);
        }
        String label = name + " (argument " + i + " " + shown(bad) + ")";
        Object result;
        try {
            result = m.invoke(null, args);
        } catch (java.lang.reflect.InvocationTargetException e) {
            faults.add(label + ": raised " + e.getCause());
            dirty = true;
            close.invoke(null, dirfd);
            return;
        }
        boolean opened = m.getName().equals("open") && (Integer) result >= 0;
        if (opened) {
            close.invoke(null, result);
        }
        close.invoke(null, dirfd);
        boolean failed = result == null || (result instanceof Number
                && (((Number) result).longValue() < 0 || !returnsCount(m)
                        && ((Number) result).longValue() != 0));
        if (result instanceof Number && ((Number) result).longValue() < -1) {
            faults.add(label + ": returned " + result);
        }
        Map<String, Entry> after = snapshot();
        String attributesAfter = attributes();
        dirty = !after.equals(pristine) || !attributesAfter.equals(attributesBefore);
        if (failed && dirty) {
            faults.add(label + ": failed (" + result + ") but changed the tree: "
                    + difference(pristine, after)
                    + (attributesAfter.equals(attributesBefore) ? "" : " and its attributes"));
        }
        if (failed) {
            raised++;
        } else {
            jobs++;
        }
        if (VERBOSE) {
            System.err.println("ok    " + label + ": returned " + shown(result));
        }
    }

    /** Whether the native returns a count or descriptor (else 0 or an errno). */
    private static boolean returnsCount(java.lang.reflect.Method m) {
        return Arrays.asList("open", "read", "write", "seek", "size", "escape")
                .contains(m.getName());
    }

    private static String shown(Object value) {
        if (value instanceof byte[]) {
            byte[] b = (byte[]) value;
            return b.length > 40 ? "<" + b.length + " bytes>"
                    : printable(new String(b, StandardCharsets.ISO_8859_1));
        }
        if (value instanceof int[]) {
            return "int[" + ((int[]) value).length + "]";
        }
        if (value instanceof long[]) {
            return "long[" + ((long[]) value).length + "]";
        }
        return String.valueOf(value);
    }

    // ---- Running a case -----------------------------------------------------------------------

    private void run(String nativeName, String label, String name, Action action, Expect expect)
            throws Exception {
        natives.add(nativeName);
        cases++;
        if (dirty) {
            reset();
        }
        Object result = null;
        Throwable thrown = null;
        try {
            result = action.run();
        } catch (Throwable e) {
            thrown = e;
        }
        Map<String, Entry> after = snapshot();
        dirty = !after.equals(pristine);
        String what = nativeName + " (" + label + ")";
        String problem;
        if (thrown != null && !(thrown instanceof OrvaneIOException)) {
            problem = "raised an undocumented " + thrown;
        } else if (thrown != null) {
            problem = expect.onRaise((OrvaneIOException) thrown);
            if (problem == null && dirty) {
                problem = "raised " + thrown.getClass().getSimpleName() + " but changed the tree: "
                        + difference(pristine, after);
            }
            if (problem == null) {
                raised++;
            }
        } else {
            problem = expect.onReturn(result, name, pristine, after);
            if (problem == null) {
                jobs++;
            }
        }
        if (problem != null) {
            faults.add(what + ": " + problem);
        }
        if (VERBOSE) {
            System.err.println((problem != null ? "FAULT " : "ok    ") + what + ": "
                    + (thrown != null ? thrown.getClass().getSimpleName() + " "
                            + ((OrvaneIOException) thrown).errno() : "returned " + result));
        }
    }

    /** What a case must do. */
    private interface Expect {
        /** Null when a normal return with this result and this tree is its job. */
        String onReturn(Object result, String name, Map<String, Entry> before, Map<String, Entry> after);

        /** Null when this exception is documented for the case. */
        String onRaise(OrvaneIOException e);
    }

    private abstract static class Job implements Expect {
        @Override
        public String onRaise(OrvaneIOException e) {
            return "raised " + e.getClass().getSimpleName() + " " + e.errno() + " instead of doing its job: "
                    + e.getMessage();
        }
    }

    /** Returns this result and changes nothing. */
    private static Expect result(Object expected) {
        return new Job() {
            @Override
            public String onReturn(Object r, String n, Map<String, Entry> b, Map<String, Entry> a) {
                if (!Objects.equals(r, expected)) {
                    return "returned " + r + " instead of " + expected;
                }
                return a.equals(b) ? null : "changed the tree: " + difference(b, a);
            }
        };
    }

    private static Expect positive() {
        return new Job() {
            @Override
            public String onReturn(Object r, String n, Map<String, Entry> b, Map<String, Entry> a) {
                if (!(r instanceof Long) || (Long) r <= 0) {
                    return "returned " + r + " instead of a positive count";
                }
                return a.equals(b) ? null : "changed the tree: " + difference(b, a);
            }
        };
    }

    private static Expect unchanged() {
        return new Job() {
            @Override
            public String onReturn(Object r, String n, Map<String, Entry> b, Map<String, Entry> a) {
                return a.equals(b) ? null : "changed the tree: " + difference(b, a);
            }
        };
    }

    /** Changes only the entry it names, to what `fix` makes of it (null: removed). */
    private interface Fix {
        Entry apply(Entry before);
    }

    private static Expect changes(Fix fix) {
        return new Job() {
            @Override
            public String onReturn(Object r, String n, Map<String, Entry> b, Map<String, Entry> a) {
                Map<String, Entry> expected = new TreeMap<>(b);
                Entry changed = fix.apply(b.get(n));
                if (changed == null) {
                    expected.remove(n);
                } else {
                    expected.put(n, changed);
                }
                return a.equals(expected) ? null
                        : "left the tree other than asked: " + difference(expected, a);
            }
        };
    }

    private static Expect mode(int mode) {
        return changes(e -> e.withMode(mode));
    }

    private static Expect owner(long uid, long gid) {
        return changes(e -> e.withOwner(uid, gid));
    }

    private static Expect removed() {
        return changes(e -> null);
    }

    /** Makes a new link with this text (as bytes) at the case's name, owned by root. */
    private static Expect link(String text) {
        return changes(e -> new Entry('l', 0777, 0, 0, text));
    }

    private static Expect raises(Class<? extends OrvaneIOException> kind, int errno) {
        return new Expect() {
            @Override
            public String onReturn(Object r, String n, Map<String, Entry> b, Map<String, Entry> a) {
                return "returned " + r + " where " + kind.getSimpleName() + " " + errno + " was due"
                        + (a.equals(b) ? "" : ", changing " + difference(b, a));
            }

            @Override
            public String onRaise(OrvaneIOException e) {
                return e.getClass() == kind && e.errno() == errno ? null
                        : "raised " + e.getClass().getSimpleName() + " " + e.errno() + " where "
                                + kind.getSimpleName() + " " + errno + " was due: " + e.getMessage();
            }
        };
    }

    /** Raises a documented exception, whichever. */
    private static Expect raisesAny() {
        return either(new Expect() {
            @Override
            public String onReturn(Object r, String n, Map<String, Entry> b, Map<String, Entry> a) {
                return "returned " + r + " where an exception was due"
                        + (a.equals(b) ? "" : ", changing " + difference(b, a));
            }

            @Override
            public String onRaise(OrvaneIOException e) {
                return null;
            }
        });
    }

    /** Does the job, or raises any documented exception (an implementer's choice). */
    private static Expect either(Expect job) {
        return new Expect() {
            @Override
            public String onReturn(Object r, String n, Map<String, Entry> b, Map<String, Entry> a) {
                return job.onReturn(r, n, b, a);
            }

            @Override
            public String onRaise(OrvaneIOException e) {
                return e.errno() >= 0 ? null : "raised without an error number: " + e.getMessage();
            }
        };
    }

    // ---- Snapshots ----------------------------------------------------------------------------

    /** One entry of the tree: type, mode (with the special bits), owner, group, link text. */
    private static final class Entry {
        final char type;
        final int mode;
        final long uid, gid;
        final String link;

        Entry(char type, int mode, long uid, long gid, String link) {
            this.type = type;
            this.mode = mode;
            this.uid = uid;
            this.gid = gid;
            this.link = link;
        }

        Entry withMode(int m) {
            return new Entry(type, m, uid, gid, link);
        }

        Entry withOwner(long u, long g) {
            return new Entry(type, mode, u, g, link);
        }

        @Override
        public boolean equals(Object o) {
            if (!(o instanceof Entry)) {
                return false;
            }
            Entry e = (Entry) o;
            return type == e.type && mode == e.mode && uid == e.uid && gid == e.gid && link.equals(e.link);
        }

        @Override
        public int hashCode() {
            return Objects.hash(type, link);
        }

        @Override
        public String toString() {
            return type + " " + Integer.toOctalString(mode) + " " + uid + ":" + gid
                    + (link.isEmpty() ? "" : " -> " + printable(link));
        }
    }

    private Map<String, Entry> snapshot() throws Exception {
        return snapshotOf(tree);
    }

    private static Map<String, Entry> snapshotOf(String tree) throws Exception {
        Process p = new ProcessBuilder("find", tree, "-mindepth", "1", "-printf", "%P\\0%y %m %U %G\\0%l\\0")
                .redirectErrorStream(false).start();
        byte[] out = readAll(p.getInputStream());
        if (p.waitFor() != 0) {
            throw new IOException("find failed on " + tree);
        }
        String[] fields = new String(out, StandardCharsets.ISO_8859_1).split("\0", -1);
        Map<String, Entry> entries = new TreeMap<>();
        for (int i = 0; i + 2 < fields.length; i += 3) {
            String[] a = fields[i + 1].split(" ");
            entries.put(fields[i], new Entry(a[0].charAt(0), Integer.parseInt(a[1], 8),
                    Long.parseLong(a[2]), Long.parseLong(a[3]), fields[i + 2]));
        }
        return entries;
    }

    private static String difference(Map<String, Entry> expected, Map<String, Entry> actual) {
        StringBuilder d = new StringBuilder();
        Set<String> names = new HashSet<>(expected.keySet());
        names.addAll(actual.keySet());
        for (String n : names) {
            Entry e = expected.get(n), a = actual.get(n);
            if (!Objects.equals(e, a)) {
                d.append("[").append(printable(n)).append(": ").append(e).append(" => ").append(a).append("] ");
            }
            if (d.length() > 600) {
                break;
            }
        }
        return d.toString();
    }

    // ---- Helpers ------------------------------------------------------------------------------

    private static String bytes(int... values) {
        char[] c = new char[values.length];
        for (int i = 0; i < values.length; i++) {
            c[i] = (char) values[i];
        }
        return new String(c);
    }

    private static String printable(String bytes) {
        StringBuilder s = new StringBuilder();
        for (char c : bytes.toCharArray()) {
            if (c >= 0x20 && c < 0x7f) {
                s.append(c);
            } else {
                s.append(String.format("\\x%02X", (int) c));
            }
        }
        return s.length() > 80 ? s.substring(0, 40) + "..(" + s.length() + ").." + s.substring(s.length() - 20)
                : s.toString();
    }

    private static String repeat(char c, int n) {
        char[] a = new char[Math.max(0, n)];
        Arrays.fill(a, c);
        return new String(a);
    }

    /** The name of an id in /etc/passwd or /etc/group, or the id's decimal text. */
    private static String nameOf(String file, int id) throws IOException {
        for (String line : Files.readAllLines(java.nio.file.Paths.get(file), StandardCharsets.ISO_8859_1)) {
            String[] fields = line.split(":");
            if (fields.length > 2 && fields[2].equals(Integer.toString(id))) {
                return fields[0];
            }
        }
        return Integer.toString(id);
    }

    private static boolean databaseHas(String file, String name) throws IOException {
        for (String line : Files.readAllLines(java.nio.file.Paths.get(file), StandardCharsets.ISO_8859_1)) {
            if (line.startsWith(name + ":")) {
                return true;
            }
        }
        return false;
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buffer = new byte[65536];
        for (int n; (n = in.read(buffer)) > 0; ) {
            out.write(buffer, 0, n);
        }
        return out.toByteArray();
    }

    private static void sh(String command) throws Exception {
        Process p = new ProcessBuilder("sh", "-c", command).inheritIO().start();
        if (p.waitFor() != 0) {
            throw new IOException("failed: " + command);
        }
    }
}
