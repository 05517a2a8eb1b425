package com.tarn.io.file.tool;

import com.tarn.io.file.MountEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The mount list as df picks from it, by GNU's rules: one entry for each device number without
 * -a (a source with a / before a pseudo name, the mount point nearer the root, a bind mount's
 * root nearer the file system's, the later of two mounted on one directory), the entry that a
 * device node operand names (not one over-mounted since), and the entry that holds a file.
 */
final class DfMounts {
    /** Types df skips unless -a asks for them (GNU's pseudo file systems). */
    private static final List<String> DUMMY_TYPES = Arrays.asList("autofs", "proc", "subfs",
            "debugfs", "devpts", "fusectl", "fuse.portal", "mqueue", "rpc_pipefs", "sysfs",
            "devfs", "kernfs", "ignore", "none");
    /** Types df takes as remote, besides a source with a colon or a //host of SMB. */
    private static final List<String> REMOTE_TYPES = Arrays.asList("acfs", "afs", "coda",
            "auristorfs", "fhgfs", "gpfs", "ibrix", "ocfs2", "vxfs");
    private static final List<String> SMB_TYPES = Arrays.asList("smbfs", "smb3", "cifs");
    /** No device number known (the entry came from the older table); none could be had. */
    static final long UNKNOWN = -1;
    static final long UNREADABLE = -2;

    /** One entry of the list, with what df reads of it. */
    static final class Mount {
        final byte[] source;
        final byte[] directory;
        final byte[] root;
        final String type;
        final boolean dummy;
        final boolean remote;
        long device;
        private byte[] canonicalSource;
        private boolean canonicalKnown;

        Mount(MountEntry entry) {
            source = entry.deviceBytes();
            directory = entry.directoryBytes();
            root = entry.rootBytes();
            type = entry.type();
            device = entry.deviceNumber();
            String name = entry.device();
            dummy = DUMMY_TYPES.contains(type);
            remote = name.indexOf(':') >= 0 || name.startsWith("//") && SMB_TYPES.contains(type)
                    || REMOTE_TYPES.contains(type) || name.equals("-hosts");
        }

        /** The source resolved to an absolute name where it names a file, else as it is. */
        byte[] canonicalSource() {
            if (!canonicalKnown) {
                canonicalKnown = true;
                byte[] resolved = canonical(source);
                canonicalSource = resolved != null ? resolved : source;
            }
            return canonicalSource;
        }
    }

    /** A device number's latest entry, as the filter keeps it. */
    private static final class Seen {
        Mount mount;

        Seen(Mount mount) {
            this.mount = mount;
        }
    }

    final List<Mount> mounts = new ArrayList<>();
    /** Each device number's latest entry, kept for -a's check of over-mounted directories. */
    private final Map<Long, Seen> devices = new HashMap<>();

    DfMounts(List<MountEntry> entries) {
        for (MountEntry entry : entries) {
            mounts.add(new Mount(entry));
        }
    }

    /** Which entries df shows without operands, as -a, -l, -t and -x choose. */
    interface Wanted {
        boolean test(Mount mount);
    }

    /**
     * Keeps one entry for each device number (with -a, keeps all and only learns the numbers).
     *
     * @param wanted whether an entry is shown at all: others are kept, to be left out later
     * @param total whether --total is asked, which merges remote entries of one device too
     */
    void filter(boolean all, Wanted wanted, boolean total) {
        List<Seen> kept = new ArrayList<>();
        for (Mount mount : mounts) {
            long device;
            PosixFacts facts = wanted.test(mount) ? facts(mount.directory) : null;
            Seen seen = null;
            if (facts == null) {
                device = mount.device;
            } else {
                device = facts.device();
                seen = devices.get(device);
            }
            if (seen != null) {
                Mount before = seen.mount;
                boolean nearerRoot = before.directory.length > mount.directory.length;
                boolean belowRoot = before.root != null && mount.root != null
                        && before.root.length < mount.root.length;
                if (!total && mount.remote && before.remote
                        && !Arrays.equals(before.source, mount.source)) {
                    // Remote entries of other sources are kept, unless for a total.
                    seen = null;
                } else if (has(mount.source, '/') && !has(before.source, '/')
                        || nearerRoot && !belowRoot
                        || !Arrays.equals(before.source, mount.source)
                                && Arrays.equals(mount.directory, before.directory)) {
                    seen.mount = mount;
                    continue;
                } else {
                    continue;
                }
            }
            Seen entry = new Seen(mount);
            kept.add(entry);
            devices.put(device, entry);
        }
        if (!all) {
            mounts.clear();
            for (Seen entry : kept) {
                mounts.add(entry.mount);
            }
            devices.clear();
        }
    }

    /** The latest entry kept for the device number, or null. */
    Mount forDevice(long device) {
        Seen seen = devices.get(device);
        return seen == null ? null : seen.mount;
    }

    /** What a device node operand finds: the entry to show, or whether it is over-mounted. */
    static final class DeviceMatch {
        Mount mount;
        boolean eclipsed;
    }

    /** The entry of the file system mounted from the device node, or null when none is. */
    DeviceMatch device(byte[] name) {
        byte[] resolved = canonical(name);
        byte[] device = resolved != null ? resolved : name;
        DeviceMatch match = new DeviceMatch();
        boolean accessible = false;
        int bestLength = Integer.MAX_VALUE;
        for (Mount mount : mounts) {
            if (!Arrays.equals(device, mount.canonicalSource())) {
                continue;
            }
            Mount last = lastFor(mount.directory);
            match.eclipsed = !Arrays.equals(last.canonicalSource(), mount.canonicalSource());
            int length = mount.directory.length;
            if (match.eclipsed || accessible && length >= bestLength) {
                continue;
            }
            boolean reachable = facts(mount.directory) != null;
            accessible |= reachable;
            if (reachable || !accessible && length < bestLength) {
                match.mount = mount;
                if (length == 1) {
                    break;
                }
                bestLength = length;
            }
        }
        return match;
    }

    /** The last entry mounted on the directory. */
    private Mount lastFor(byte[] directory) {
        Mount last = null;
        for (Mount mount : mounts) {
            if (Arrays.equals(mount.directory, directory)) {
                last = mount;
            }
        }
        return last;
    }

    /**
     * The entry of the file system that holds the file: the longest mount point its canonical
     * name lies under, where that mount point is on the file's device; else an entry of that
     * device number whose mount point is still on it. Null when there is none.
     */
    Mount point(byte[] name, long device, Reporter reporter) {
        byte[] resolved = canonical(name);
        Mount best = null;
        if (resolved != null && resolved.length > 0 && resolved[0] == '/') {
            int bestLength = 0;
            for (Mount mount : mounts) {
                int length = mount.directory.length;
                if (!mount.type.equals("lofs") && (best == null || best.dummy || !mount.dummy)
                        && bestLength <= length && under(mount.directory, resolved)) {
                    best = mount;
                    bestLength = length;
                }
            }
        }
        if (best != null) {
            PosixFacts facts = facts(best.directory);
            if (facts == null || facts.device() != device) {
                best = null;
            }
        }
        if (best != null) {
            return best;
        }
        for (Mount mount : mounts) {
            if (mount.device == UNKNOWN) {
                mount.device = deviceOf(mount, reporter);
            }
            if (device == mount.device && !mount.type.equals("lofs")
                    && (best == null || best.dummy || !mount.dummy)) {
                PosixFacts facts = facts(mount.directory);
                if (facts == null || facts.device() != mount.device) {
                    mount.device = UNREADABLE;
                } else {
                    best = mount;
                }
            }
        }
        return best;
    }

    /** The device number of the mount point, reporting only an I/O error. */
    private static long deviceOf(Mount mount, Reporter reporter) {
        try {
            return PosixFiles.facts(mount.directory).device();
        } catch (IOException e) {
            if (DfCommand.errnoOf(e) == 5) {
                reporter.failLine(DfCommand.PROGRAM, ": ", DfCommand.quotef(mount.directory),
                        ": ", DfCommand.reason(e));
            }
            return UNREADABLE;
        }
    }

    /** Whether path is dir or below it; / holds every absolute path. */
    private static boolean under(byte[] dir, byte[] path) {
        int length = dir.length;
        if (length > path.length) {
            return false;
        }
        if (length == 1) {
            return true;
        }
        for (int i = 0; i < length; i++) {
            if (dir[i] != path[i]) {
                return false;
            }
        }
        return length == path.length || path[length] == '/';
    }

    /**
     * The top of the file system that holds the file: its directory (the file's own for a
     * directory), climbed while the parent is on the same device.
     */
    static byte[] mountPointOf(byte[] name, PosixFacts facts) {
        byte[] at = canonical(name);
        if (at == null) {
            return null;
        }
        if (!facts.isDirectory()) {
            at = PosixFiles.parentOf(at);
        }
        while (at.length > 1) {
            byte[] parent = PosixFiles.parentOf(at);
            PosixFacts above = facts(parent);
            if (above == null || above.device() != facts.device()) {
                break;
            }
            at = parent;
        }
        return at;
    }

    /** The file's status, following its links (resolved first), or null when it has none. */
    static PosixFacts facts(byte[] path) {
        try {
            PosixFacts facts = PosixFiles.facts(path);
            if (facts.isSymbolicLink()) {
                byte[] resolved = canonical(path);
                return resolved == null ? null : PosixFiles.facts(resolved);
            }
            return facts;
        } catch (IOException e) {
            return null;
        }
    }

    /** The absolute name with every link resolved, or null where a part of it is missing. */
    static byte[] canonical(byte[] path) {
        try {
            return Canonical.of(path, Canonical.Mode.EXISTING);
        } catch (Canonical.Failure e) {
            return null;
        }
    }

    private static boolean has(byte[] name, char c) {
        for (byte b : name) {
            if (b == c) {
                return true;
            }
        }
        return false;
    }

    static byte[] bytes(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }
}
