package com.tarn.io.file.tool;

import java.io.IOException;
import java.nio.file.DirectoryIteratorException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The walk of {@code -R}: a path and, when it is a directory, everything below it, without
 * following any symbolic link below the start (a link is visited itself, never entered).
 * Each directory is read whole before its entries are visited, in the order the directory
 * gives them (as GNU's commands visit them). A directory is visited before its entries
 * (chmod: it may need read permission first) or after them (chown, chgrp).
 *
 * <p>Below the start, the entries are reached by their paths from the start, each checked by
 * lstat before it is entered; a directory swapped for a link between that check and its
 * reading could still be read. The commands that change files use the library's calls on the
 * entry's path, which never follow a final link.
 */
final class Tree {
    /** What is done with each path. */
    interface Visitor {
        /**
         * @param path the path from the start
         * @param facts its status (a link's own), or null when it could not be read
         * @param top whether it is the start itself
         */
        void visit(String path, FileFacts facts, boolean top);
    }

    /** The dangerous start: the root directory, which --preserve-root keeps out. */
    private static final String ROOT = "/";

    private Tree() {}

    /** Whether {@code path} is the root directory itself, by device and inode. */
    static boolean isRoot(String path) {
        try {
            FileFacts root = FileFacts.of(ROOT);
            FileFacts facts = FileFacts.of(path.endsWith("/") ? path : path + "/");
            return facts.dev == root.dev && facts.ino == root.ino;
        } catch (IOException | IllegalArgumentException e) {
            return false;
        }
    }

    /**
     * The lines GNU's commands give for a recursive change of the root directory, which is
     * refused without --no-preserve-root.
     */
    static void refuseRoot(String command, String path, Reporter reporter) {
        reporter.fail(command, "it is dangerous to operate recursively on " + Quote.of(path)
                + (path.equals(ROOT) ? "" : " (same as " + Quote.of(ROOT) + ")"));
        reporter.warn(command, "use --no-preserve-root to override this failsafe");
    }

    /**
     * Walks from {@code start}; an unreadable directory is reported and the walk goes on.
     *
     * @param postorder whether a directory is visited after its entries
     */
    static void walk(String start, boolean postorder, Visitor visitor, Reporter reporter,
            boolean silent) {
        FileFacts facts;
        try {
            facts = FileFacts.of(start);
        } catch (IOException | IllegalArgumentException e) {
            // The visitor's own status query tells why.
            visitor.visit(start, null, true);
            return;
        }
        walk(start, facts, true, postorder, visitor, reporter, silent);
    }

    private static void walk(String path, FileFacts facts, boolean top, boolean postorder,
            Visitor visitor, Reporter reporter, boolean silent) {
        if (!facts.isDirectory()) {
            visitor.visit(path, facts, top);
            return;
        }
        if (!postorder) {
            visitor.visit(path, facts, top);
        }
        List<String> names = new ArrayList<>();
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(
                FileFacts.nioPath(path))) {
            for (Path entry : entries) {
                names.add(entry.getFileName().toString());
            }
        } catch (IOException | DirectoryIteratorException | IllegalArgumentException e) {
            if (silent) {
                reporter.failQuietly();
            } else {
                reporter.fail(path, "cannot read directory: " + reason(e));
            }
        }
        String prefix = path.endsWith("/") ? path : path + "/";
        for (String name : names) {
            String child = prefix + name;
            FileFacts childFacts;
            try {
                childFacts = FileFacts.of(child);
            } catch (NoSuchFileException e) {
                // Gone since the directory was read.
                continue;
            } catch (IOException | IllegalArgumentException e) {
                visitor.visit(child, null, false);
                continue;
            }
            walk(child, childFacts, false, postorder, visitor, reporter, silent);
        }
        if (postorder) {
            visitor.visit(path, facts, top);
        }
    }

    private static String reason(Exception e) {
        Throwable cause = e instanceof DirectoryIteratorException ? e.getCause() : e;
        if (cause instanceof java.nio.file.AccessDeniedException) {
            return ErrorMessage.of("Permission denied.", Canonical.EACCES);
        }
        if (cause instanceof java.nio.file.FileSystemException
                && ((java.nio.file.FileSystemException) cause).getReason() != null) {
            String why = ((java.nio.file.FileSystemException) cause).getReason();
            int errno = Errnos.byDescription(why);
            return errno != 0 ? ErrorMessage.of(why + ".", errno) : why;
        }
        return String.valueOf(cause.getMessage());
    }
}
