package com.tarn.io.file.tool;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Paths;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayDeque;
import java.util.Deque;

/**
 * A path made absolute with every {@code .}, {@code ..} and symbolic link resolved, one
 * component at a time by lstat and readlink, as {@code readlink -f/-e/-m} resolve it: a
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

    static String of(String path, Mode mode) throws Failure {
        if (path.isEmpty()) {
            throw new Failure(ENOENT);
        }
        Deque<String> rest = new ArrayDeque<>();
        push(rest, path);
        StringBuilder result = new StringBuilder(path.startsWith("/") ? ""
                : Paths.get("").toAbsolutePath().toString().replaceAll("/$", ""));
        int links = 0;
        boolean missingBefore = false;
        while (!rest.isEmpty()) {
            String name = rest.pop();
            if (name.isEmpty() || name.equals(".")) {
                continue;
            }
            if (name.equals("..")) {
                int slash = result.lastIndexOf("/");
                result.setLength(Math.max(slash, 0));
                continue;
            }
            String candidate = result + "/" + name;
            if (missingBefore) {
                result.setLength(0);
                result.append(candidate);
                continue;
            }
            BasicFileAttributes attributes;
            try {
                attributes = Files.readAttributes(Paths.get(candidate), BasicFileAttributes.class,
                        LinkOption.NOFOLLOW_LINKS);
            } catch (IOException | IllegalArgumentException e) {
                int errno = errno(e);
                boolean last = remainingEmpty(rest);
                if (errno == ENOENT && (mode == Mode.MISSING
                        || mode == Mode.ALL_BUT_LAST && last)) {
                    result.setLength(0);
                    result.append(candidate);
                    missingBefore = mode == Mode.MISSING;
                    continue;
                }
                if (errno == ENOTDIR && mode == Mode.MISSING) {
                    result.setLength(0);
                    result.append(candidate);
                    missingBefore = true;
                    continue;
                }
                throw new Failure(errno);
            }
            if (attributes.isSymbolicLink()) {
                if (++links > MAX_LINKS) {
                    if (mode == Mode.MISSING) {
                        result.setLength(0);
                        result.append(candidate);
                        continue;
                    }
                    throw new Failure(ELOOP);
                }
                String target;
                try {
                    target = Files.readSymbolicLink(Paths.get(candidate)).toString();
                } catch (IOException e) {
                    throw new Failure(errno(e));
                }
                push(rest, target);
                if (target.startsWith("/")) {
                    result.setLength(0);
                }
                continue;
            }
            // Anything after a file, a trailing slash too, needs a directory.
            if (!attributes.isDirectory() && !rest.isEmpty()) {
                if (mode != Mode.MISSING) {
                    throw new Failure(ENOTDIR);
                }
                missingBefore = true;
            }
            result.setLength(0);
            result.append(candidate);
        }
        return result.length() == 0 ? "/" : result.toString();
    }

    /** Whether only empty and {@code .} components are left, as after a trailing slash. */
    private static boolean remainingEmpty(Deque<String> rest) {
        for (String name : rest) {
            if (!name.isEmpty() && !name.equals(".")) {
                return false;
            }
        }
        return true;
    }

    /** Puts the components of {@code path} in front of those still to resolve. */
    private static void push(Deque<String> rest, String path) {
        String[] names = path.split("/", -1);
        for (int i = names.length - 1; i >= 0; i--) {
            rest.push(names[i]);
        }
    }

    private static int errno(Exception e) {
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
