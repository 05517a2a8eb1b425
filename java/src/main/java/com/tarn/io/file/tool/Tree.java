package com.tarn.io.file.tool;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixChangeWalker;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.file.DirectoryIteratorException;
import java.nio.file.FileVisitResult;
import java.nio.file.InvalidPathException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The walk of {@code -R}: a path and, when it is a directory, everything below it, without
 * following any symbolic link below the start (a link is visited itself, never entered).
 * Each directory is read whole before its entries are visited, in the order the directory
 * gives them (as GNU's commands visit them). A directory is visited before its entries
 * (chmod: it may need read permission first) or after them (chown, chgrp).
 *
 * <p>The walk is the library's descriptor walk: each directory is opened by its name relative
 * to its parent's descriptor, never through a link, and each entry is handed over with
 * operations relative to that descriptor. Whatever is renamed or swapped for a link during the
 * walk, a change reaches only a file of the tree: a directory swapped for a link is reported
 * and not entered.
 */
final class Tree {
    /** What is told of each path the walk changed, or tried to. */
    interface Visitor {
        /**
         * @param shown gives the path from the start, as the lines show it, when asked
         * @param entry the entry, with the facts read with its directory before the change;
         *     null for a start whose status could not be read (nothing was changed)
         * @param top whether it is the start itself
         * @param failure why the entry's change failed, or null
         */
        void visit(Shown shown, PosixEntry entry, boolean top, IOException failure);
    }

    /** The path of an entry of the walk, made only for the lines that show it. */
    interface Shown {
        /**
         * @param entry an entry being visited, or null for the start
         * @return its path from the start
         */
        String of(PosixEntry entry);
    }

    /** The dangerous start: the root directory, which --preserve-root keeps out. */
    private static final String ROOT = "/";

    private Tree() {}

    /**
     * Whether the operand names the root directory itself, by device and inode: the status of
     * its exact bytes (a link to {@code /} is a link; {@code link/} is what the link leads to).
     */
    static boolean isRoot(Operand operand) {
        try {
            PosixFacts root = PosixFiles.facts(new byte[] {'/'});
            PosixFacts facts = PosixFiles.facts(operand.pathBytes());
            return facts.device() == root.device() && facts.inode() == root.inode();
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
     * Walks from {@code start}, making the change to each entry; an unreadable directory is
     * reported and the walk goes on. The library makes the changes of a directory's entries
     * together; the visitor hears of every failure, of the start and the directories, and of
     * every other entry only when the change visits every entry.
     *
     * @param postorder whether a directory is changed after its entries (as an ownership
     *     change is)
     */
    static void walk(Operand start, PosixChange change, boolean postorder, Visitor visitor,
            Reporter reporter, boolean silent) {
        Walker walker = new Walker(start.path(), postorder, visitor, reporter, silent);
        byte[] bytes = start.pathBytes();
        if (bytes.length > 1 && bytes[bytes.length - 1] == '/') {
            // A start ending in "/" names what the kernel finds there: a link's directory.
            bytes = Arrays.copyOf(bytes, bytes.length + 1);
            bytes[bytes.length - 1] = '.';
        }
        try {
            // By the operand's exact bytes, whatever the locale makes of them.
            PosixFiles.walk(bytes, change, walker);
        } catch (IOException | InvalidPathException e) {
            if (!walker.started) {
                // The visitor's own status query tells why.
                visitor.visit(walker, null, true, null);
            }
        }
    }

    /** Hands each entry to the visitor under the path GNU's walk shows for it. */
    private static final class Walker implements PosixChangeWalker, Shown {
        private final String start;
        private final boolean postorder;
        private final Visitor visitor;
        private final Reporter reporter;
        private final boolean silent;
        /** The directories being walked, by depth. */
        private final List<PosixEntry> visited = new ArrayList<>();
        /** Their paths, where made already. */
        private final List<String> directories = new ArrayList<>();
        private final Charset names = CodeSet.ofVm();
        boolean started;

        Walker(String start, boolean postorder, Visitor visitor, Reporter reporter,
                boolean silent) {
            this.start = start;
            this.postorder = postorder;
            this.visitor = visitor;
            this.reporter = reporter;
            this.silent = silent;
        }

        @Override
        public FileVisitResult visit(PosixEntry entry) {
            started = true;
            if (entry.isDirectory()) {
                remember(entry);
                if (postorder) {
                    return FileVisitResult.CONTINUE;
                }
            }
            visitor.visit(this, entry, entry.depth() == 0, null);
            return FileVisitResult.CONTINUE;
        }

        @Override
        public FileVisitResult leave(PosixEntry directory) {
            if (postorder) {
                visitor.visit(this, directory, directory.depth() == 0, null);
            }
            return FileVisitResult.CONTINUE;
        }

        @Override
        public FileVisitResult changeFailed(PosixEntry entry, IOException failure) {
            started = true;
            if (entry.isDirectory()) {
                // Entered still, when changed before its entries: its path is theirs.
                remember(entry);
            }
            visitor.visit(this, entry, entry.depth() == 0, failure);
            return FileVisitResult.CONTINUE;
        }

        @Override
        public FileVisitResult failed(PosixEntry entry, IOException failure) {
            started = true;
            boolean directory = entry.depth() < visited.size()
                    && visited.get(entry.depth()) == entry;
            String path = of(entry);
            if (silent) {
                reporter.failQuietly();
            } else if (directory) {
                reporter.fail(path, "cannot read directory: " + reason(failure));
            } else {
                reporter.fail(path, reason(failure));
            }
            // Its entries could not be reached; a directory changed after its entries is
            // changed still, and told by leave or changeFailed.
            return FileVisitResult.CONTINUE;
        }

        @Override
        public String of(PosixEntry entry) {
            if (entry == null || entry.depth() == 0) {
                return start;
            }
            int depth = entry.depth();
            if (depth < visited.size() && visited.get(depth) == entry) {
                return directory(depth);
            }
            return joined(directory(depth - 1), entry);
        }

        /** The path of the directory being walked at depth. */
        private String directory(int depth) {
            String path = directories.get(depth);
            if (path == null) {
                path = depth == 0 ? start : joined(directory(depth - 1), visited.get(depth));
                directories.set(depth, path);
            }
            return path;
        }

        /** As GNU's walk joins them: one slash of the parent's own kept, none added. */
        private String joined(String parent, PosixEntry entry) {
            return (parent.endsWith("/") ? parent : parent + "/")
                    + new String(entry.name(), names);
        }

        private void remember(PosixEntry entry) {
            int depth = entry.depth();
            while (visited.size() <= depth) {
                visited.add(null);
                directories.add(null);
            }
            visited.set(depth, entry);
            directories.set(depth, null);
        }
    }

    /** The text of an error line for a failed change of an entry. */
    static String reason(IOException e) {
        if (e instanceof PosixException) {
            int errno = Errnos.byName(((PosixException) e).errnoName());
            String description = errno > 0 ? Errnos.description(errno) : null;
            if (description != null) {
                return ErrorMessage.of(description + ".", errno);
            }
        }
        return reason((Exception) e);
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
