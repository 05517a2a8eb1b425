package com.tarn.io.file;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * Finds {@code libOrvane.so} on {@code java.library.path} the way the virtual machine would,
 * but only where no other user can have put it. An empty entry (which the virtual machine
 * takes for the working directory, and which a trailing colon in {@code LD_LIBRARY_PATH}
 * makes) and a relative one are skipped; so is a library whose directory group or others can
 * write to, sticky or not (anyone may add a name there), that lies under a directory others
 * can change, or that is itself owned by another user or writable by group or others.
 */
final class LibraryPathSearch {
    /** What the search found: the file, or null and why each candidate was passed over. */
    static final class Result {
        final Path file;
        final List<String> skipped;

        Result(Path file, List<String> skipped) {
            this.file = file;
            this.skipped = skipped;
        }
    }

    private LibraryPathSearch() {}

    /**
     * Searches {@code libraryPath} (entries separated by {@code File.pathSeparator}) for
     * {@code name}.
     *
     * @return the real path of the first trusted copy, or null with the reasons entries were
     *     skipped
     */
    static Result find(String libraryPath, String name, int euid) {
        List<String> skipped = new ArrayList<>();
        boolean emptySeen = false;
        for (String entry : libraryPath.split(File.pathSeparator, -1)) {
            if (entry.isEmpty()) {
                if (!emptySeen) {
                    skipped.add("an empty entry (the working directory)");
                    emptySeen = true;
                }
                continue;
            }
            Path dir = Paths.get(entry);
            if (!dir.isAbsolute()) {
                skipped.add("the relative entry " + entry);
                continue;
            }
            Path candidate = dir.resolve(name);
            if (!Files.exists(candidate, LinkOption.NOFOLLOW_LINKS)) {
                continue;
            }
            try {
                String wrong = untrusted(candidate, euid);
                if (wrong == null) {
                    return new Result(candidate.toRealPath(), skipped);
                }
                skipped.add(candidate + ": " + wrong);
            } catch (IOException | SecurityException e) {
                skipped.add(candidate + ": " + e);
            }
        }
        return new Result(null, skipped);
    }

    /** Null when only root and euid can have made {@code candidate} what it is. */
    private static String untrusted(Path candidate, int euid) throws IOException {
        // The real path is what gets loaded.
        Path real = candidate.toRealPath();
        FileTrust.Facts facts = FileTrust.lstat(real);
        if (!facts.isRegular()) {
            return "no regular file";
        }
        if (!FileTrust.trustedOwner(facts, euid) || (facts.mode & 0022) != 0) {
            return (real.equals(candidate) ? "" : real + " ") + "is " + facts.ownerAndMode()
                    + "; a library must be owned by root or by this process's user (uid " + euid
                    + ") and not writable by group or others";
        }
        // The entry's directory (where a link would have been planted) and the real file's.
        for (Path dir : new Path[] {candidate.getParent().toRealPath(), real.getParent()}) {
            String wrong = FileTrust.untrustedInChain(dir, euid,
                    FileTrust.Rule.NOBODY_ELSE_WRITES);
            if (wrong != null) {
                return "the directory " + dir + " is not trusted: " + wrong
                        + "; a library's directory must be "
                        + FileTrust.Rule.NOBODY_ELSE_WRITES.describe(euid);
            }
        }
        return null;
    }
}
