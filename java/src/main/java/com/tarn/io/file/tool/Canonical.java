package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.NoSuchFileException;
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
    static final int ENOENT = 2;
    static final int ENOTDIR = 20;
    static final int EACCES = 13;
    static final int ELOOP = 40;

    /** A path that cannot be resolved, with the errno of why. */
    static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;
        final int errno;

        Failure(int errno) {
            super(Errnos.description(errno));
            this.errno = errno;
        }
    }

    private Canonical() {}

    /**
     * The directory a path's last name is in: its bytes before the last slash (trailing
     * slashes aside), {@code .} for a name without one, {@code /} for a name right under it.
     */
    static byte[] parentOf(byte[] path) {
        int end = path.length;
        while (end > 1 && path[end - 1] == '/') {
            end--;
        }
        int slash = end - 1;
        while (slash >= 0 && path[slash] != '/') {
            slash--;
        }
        return slash < 0 ? new byte[] {'.'} : slash == 0 ? new byte[] {'/'}
                : Arrays.copyOf(path, slash);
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
            throw new Failure(ENOENT);
        }
        Deque<byte[]> rest = new ArrayDeque<>();
        push(rest, path);
        ByteArrayOutputStream result = new ByteArrayOutputStream();
        if (path[0] != '/') {
            byte[] cwd = workingDirectory();
            int length = cwd.length;
            while (length > 0 && cwd[length - 1] == '/') {
                length--;
            }
            result.write(cwd, 0, length);
        }
        int links = 0;
        boolean missingBefore = false;
        while (!rest.isEmpty()) {
            byte[] name = rest.pop();
            if (name.length == 0 || name.length == 1 && name[0] == '.') {
                continue;
            }
            if (name.length == 2 && name[0] == '.' && name[1] == '.') {
                byte[] so = result.toByteArray();
                int slash = so.length - 1;
                while (slash >= 0 && so[slash] != '/') {
                    slash--;
                }
                result.reset();
                result.write(so, 0, Math.max(slash, 0));
                continue;
            }
            byte[] candidate = joined(result, name);
            if (missingBefore) {
                set(result, candidate);
                continue;
            }
            PosixFacts facts;
            try {
                facts = PosixFiles.facts(candidate);
            } catch (IOException | IllegalArgumentException e) {
                int errno = errno(e);
                boolean last = remainingEmpty(rest);
                if (errno == ENOENT && (mode == Mode.MISSING
                        || mode == Mode.ALL_BUT_LAST && last)) {
                    set(result, candidate);
                    missingBefore = mode == Mode.MISSING;
                    continue;
                }
                if (errno == ENOTDIR && mode == Mode.MISSING) {
                    set(result, candidate);
                    missingBefore = true;
                    continue;
                }
                throw new Failure(errno);
            }
            if (facts.isSymbolicLink()) {
                if (++links > MAX_LINKS) {
                    if (mode == Mode.MISSING) {
                        set(result, candidate);
                        continue;
                    }
                    throw new Failure(ELOOP);
                }
                byte[] target;
                try {
                    target = PosixFiles.readSymbolicLink(candidate);
                } catch (IOException e) {
                    throw new Failure(errno(e));
                }
                push(rest, target);
                if (target.length > 0 && target[0] == '/') {
                    result.reset();
                }
                continue;
            }
            // Anything after a file, a trailing slash too, needs a directory.
            if (!facts.isDirectory() && !rest.isEmpty()) {
                if (mode != Mode.MISSING) {
                    throw new Failure(ENOTDIR);
                }
                missingBefore = true;
            }
            set(result, candidate);
        }
        return result.size() == 0 ? new byte[] {'/'} : result.toByteArray();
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

    private static int errno(Exception e) {
        if (e instanceof PosixException) {
            int errno = Errnos.byName(((PosixException) e).errnoName());
            if (errno > 0) {
                return errno;
            }
        }
        if (e instanceof NoSuchFileException) {
            return ENOENT;
        }
        if (e instanceof AccessDeniedException) {
            return EACCES;
        }
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            int errno = Errnos.byDescription(((FileSystemException) e).getReason());
            if (errno != 0) {
                return errno;
            }
        }
        return ENOENT;
    }
}
