package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Paths;
import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.Deque;

/**
 * A path made absolute with every {@code .}, {@code ..} and symbolic link resolved, one
 * component at a time by lstat and readlink on the names' exact bytes, as {@code readlink -f/-e/-m} resolve it: a
 * {@code ..} after a link climbs from where the link leads, not from the link's name.
 */
final class Canonical {
    /** How much of the path must exist. */
    enum Mode {
        /** -f: every component but the last. */
        ALL_BUT_LAST,
        /** -e: every component. */
        EXISTING,
        /** -m: none; missing components are taken as directories. */
        MISSING
    }

    /** Links followed at most, as the kernel's limit for one lookup. */
    private static final int MAX_LINKS = 40;

    /** A path that cannot be resolved, with the reason of the call that failed. */
    static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;

        private final IOException cause;

        /** @param errnoName the errno the resolution found itself, such as ELOOP */
        Failure(String errnoName) {
            this(new SystemError(errnoName));
        }

        Failure(IOException e) {
            super(ErrorMessage.of(e instanceof SystemError
                    ? new java.nio.file.FileSystemException(null, null,
                            Errnos.reason(((SystemError) e).errnoName())) : e));
            this.cause = e;
        }

        /** The failure of the call, or the errno found: its C library text is GNU's line's. */
        IOException failure() {
            return cause;
        }
    }

    private Canonical() {}

    /** The directory a path's last name is in, as the library's walks take it. */
    static byte[] parentOf(byte[] path) {
        return PosixFiles.parentOf(path);
    }

    /** {@link #of(byte[], Mode)} of a text, in and out in the locale's character set. */
    static String of(String path, Mode mode) throws Failure {
        return new String(of(path.getBytes(CodeSet.ofVm()), mode), CodeSet.ofVm());
    }

    /**
     * The canonical form of the path bytes, made of the bytes the directories and links
     * hold: a name that is not valid in the locale's character set resolves as itself.
     */
    static byte[] of(byte[] path, Mode mode) throws Failure {
        if (path.length == 0) {
            throw new Failure("ENOENT");
        }
        Resolution resolution = new Resolution(mode);
        push(resolution.rest, path);
        if (path[0] != '/') {
            byte[] cwd = workingDirectory();
            int length = cwd.length;
            while (length > 0 && cwd[length - 1] == '/') {
                length--;
            }
            resolution.result.write(cwd, 0, length);
        }
        while (!resolution.rest.isEmpty()) {
            resolution.step(resolution.rest.pop());
        }
        ByteArrayOutputStream result = resolution.result;
        return result.size() == 0 ? new byte[] {'/'} : result.toByteArray();
    }

    /** A path being resolved: what is resolved so far, and the names still to resolve. */
    private static final class Resolution {
        final Mode mode;
        final Deque<byte[]> rest = new ArrayDeque<>();
        final ByteArrayOutputStream result = new ByteArrayOutputStream();
        int links;
        /** Whether a component before was missing: the rest is taken as it is (-m). */
        boolean missingBefore;

        Resolution(Mode mode) {
            this.mode = mode;
        }

        /** Resolves one name below what is resolved so far. */
        void step(byte[] name) throws Failure {
            if (name.length == 0 || name.length == 1 && name[0] == '.') {
                return;
            }
            if (name.length == 2 && name[0] == '.' && name[1] == '.') {
                byte[] so = result.toByteArray();
                int slash = so.length - 1;
                while (slash >= 0 && so[slash] != '/') {
                    slash--;
                }
                result.reset();
                result.write(so, 0, Math.max(slash, 0));
                return;
            }
            byte[] candidate = joined(result, name);
            if (missingBefore) {
                set(result, candidate);
                return;
            }
            PosixFacts facts;
            try {
                facts = PosixFiles.facts(candidate);
            } catch (IOException e) {
                missing(candidate, e);
                return;
            }
            if (facts.isSymbolicLink()) {
                follow(candidate);
                return;
            }
            // Anything after a file, a trailing slash too, needs a directory.
            if (!facts.isDirectory() && !rest.isEmpty()) {
                if (mode != Mode.MISSING) {
                    throw new Failure("ENOTDIR");
                }
                missingBefore = true;
            }
            set(result, candidate);
        }

        /** A name whose status cannot be read: taken as missing where the mode allows. */
        private void missing(byte[] candidate, IOException e) throws Failure {
            String name = e instanceof PosixException ? ((PosixException) e).errnoName() : "";
            boolean last = remainingEmpty(rest);
            if (name.equals("ENOENT") && (mode == Mode.MISSING
                    || mode == Mode.ALL_BUT_LAST && last)
                    || name.equals("ENOTDIR") && mode == Mode.MISSING) {
                set(result, candidate);
                missingBefore = mode == Mode.MISSING;
                return;
            }
            throw new Failure(e);
        }

        /** A link: its text in front of the names still to resolve. */
        private void follow(byte[] candidate) throws Failure {
            if (++links > MAX_LINKS) {
                if (mode == Mode.MISSING) {
                    set(result, candidate);
                    return;
                }
                throw new Failure("ELOOP");
            }
            byte[] target;
            try {
                target = PosixFiles.readSymbolicLink(candidate);
            } catch (IOException e) {
                throw new Failure(e);
            }
            push(rest, target);
            if (target.length > 0 && target[0] == '/') {
                result.reset();
            }
        }
    }

    /** The working directory's bytes, as the kernel holds its name. */
    private static byte[] workingDirectory() {
        try {
            byte[] cwd = PosixFiles.readSymbolicLink("/proc/self/cwd".getBytes(CodeSet.ofVm()));
            if (cwd.length > 0 && cwd[0] == '/') {
                return cwd;
            }
        } catch (IOException | RuntimeException e) {
            // No /proc: the VM's own idea of it, below.
        }
        return Paths.get("").toAbsolutePath().toString().getBytes(CodeSet.ofVm());
    }

    private static byte[] joined(ByteArrayOutputStream parent, byte[] name) {
        byte[] path = Arrays.copyOf(parent.toByteArray(), parent.size() + 1 + name.length);
        path[parent.size()] = '/';
        System.arraycopy(name, 0, path, parent.size() + 1, name.length);
        return path;
    }

    private static void set(ByteArrayOutputStream result, byte[] path) {
        result.reset();
        result.write(path, 0, path.length);
    }

    /** Whether only empty and {@code .} components are left, as after a trailing slash. */
    private static boolean remainingEmpty(Deque<byte[]> rest) {
        for (byte[] name : rest) {
            if (name.length != 0 && !(name.length == 1 && name[0] == '.')) {
                return false;
            }
        }
        return true;
    }

    /** Puts the components of {@code path} in front of those still to resolve. */
    private static void push(Deque<byte[]> rest, byte[] path) {
        int end = path.length;
        for (int i = path.length - 1; i >= -1; i--) {
            if (i < 0 || path[i] == '/') {
                rest.push(Arrays.copyOfRange(path, i + 1, end));
                end = i;
            }
        }
    }
}
