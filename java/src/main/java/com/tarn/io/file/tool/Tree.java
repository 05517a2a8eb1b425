package com.tarn.io.file.tool;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixChangeWalker;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixTarget;
import java.io.IOException;
import java.nio.charset.Charset;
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

        /** As {@link #of}, by the bytes of the start and the names. */
        byte[] bytesOf(PosixEntry entry);

        /** Whether a directory of these facts is being walked, here or in an outer walk. */
        boolean isAncestor(PosixFacts facts);
    }

    /**
     * Where a walk starts: an operand, by its exact bytes (a final link not followed), or a
     * directory already held (a link's target), shown under the path that reached it.
     */
    static final class Start {
        final String shown;
        final byte[] shownBytes;
        final byte[] path;
        final PosixTarget held;
        /** The walk this one is nested in (a link followed inside it), or null. */
        final Shown outer;

        private Start(String shown, byte[] shownBytes, byte[] path, PosixTarget held,
                Shown outer) {
            this.shown = shown;
            this.shownBytes = shownBytes;
            this.path = path;
            this.held = held;
            this.outer = outer;
        }

        static Start of(Operand operand) {
            return new Start(operand.path(), operand.bytes(), operand.pathBytes(), null, null);
        }

        /** The directory held, reached from operand (a link on the command line). */
        static Start held(Operand operand, PosixTarget held) {
            return new Start(operand.path(), operand.bytes(), null, held, null);
        }

        /** The directory held, reached through the link entry of the walk outer. */
        static Start nested(Shown outer, PosixEntry link, PosixTarget held) {
            return new Start(outer.of(link), outer.bytesOf(link), null, held, outer);
        }
    }

    /** The dangerous start: the root directory, which --preserve-root keeps out. */
    private static final String ROOT = "/";

    private Tree() {}

    /**
     * Whether --preserve-root refuses a walk from a held start: the file the one resolution
     * reached, by the facts read through the descriptor the walk starts from, is {@code /}
     * (the refusal told). Checked before the walk, so that nothing of it is changed.
     */
    static boolean refusesHeldRoot(String command, Start start, GnuLines lines) {
        PosixFacts root;
        try {
            root = PosixFiles.facts(new byte[] {'/'});
        } catch (IOException e) {
            lines.failAlways("failed to get attributes of ", Quote.of(ROOT), ": ",
                    GnuLines.text(e));
            return true;
        }
        PosixFacts facts = start.held.facts();
        if (facts.device() != root.device() || facts.inode() != root.inode()) {
            return false;
        }
        refuseRoot(command, start.shownBytes, lines.reporter());
        return true;
    }

    /**
     * The lines GNU's commands give for a recursive change of the root directory, which is
     * refused without --no-preserve-root.
     */
    private static void refuseRoot(String command, byte[] path, Reporter reporter) {
        boolean root = path.length == 1 && path[0] == '/';
        reporter.failLine(command + ": it is dangerous to operate recursively on ",
                GnuLines.name(path), root ? "" : " (same as " + Quote.of(ROOT) + ")");
        reporter.failLine(command + ": use --no-preserve-root to override this failsafe");
    }

    /**
     * Walks from {@code start}, making the change to each entry; an unreadable directory is
     * reported and the walk goes on. The library makes the changes of a directory's entries
     * together; the visitor hears of every failure, of the start and the directories, and of
     * every other entry only when the change visits every entry.
     *
     * <p>With {@code preserveRoot} (the command's name, or null), the start the walk read
     * is compared with {@code /} by device and inode when the walk first tells of it, and a
     * start that is {@code /} ends the walk there, refused. The first word of an ownership
     * change comes before any change; a mode change must leave the directories to the
     * visitor (see {@link ChmodCommand}) for the start to be told of before its change.
     *
     * @param change the change the walk makes, or null for a walk that leaves every change
     *     to the visitor (a directory told of after its entries when postorder)
     * @param postorder whether a directory is changed after its entries (as an ownership
     *     change is)
     * @param lines the command's lines, for its failures
     */
    static void walk(Start start, PosixChange change, boolean postorder, Visitor visitor,
            GnuLines lines, String preserveRoot) {
        Walker walker = new Walker(start, postorder, visitor, lines, preserveRoot);
        byte[] bytes = start.path;
        if (bytes != null && bytes.length > 1 && bytes[bytes.length - 1] == '/') {
            // A start ending in "/" names what the kernel finds there: a link's directory.
            bytes = Arrays.copyOf(bytes, bytes.length + 1);
            bytes[bytes.length - 1] = '.';
        }
        try {
            // By the operand's exact bytes, whatever the locale makes of them; or from the
            // directory the one resolution of a followed link reached.
            if (start.held != null && change != null) {
                start.held.walk(change, walker);
            } else if (start.held != null) {
                start.held.walk(walker);
            } else if (change != null) {
                PosixFiles.walk(bytes, change, walker);
            } else {
                PosixFiles.walk(bytes, walker);
            }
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
        private final byte[] startBytes;
        private final Shown outer;
        private final boolean postorder;
        private final Visitor visitor;
        private final GnuLines lines;
        private final Reporter reporter;
        /** The directories being walked, by depth. */
        private final List<PosixEntry> visited = new ArrayList<>();
        /** Their paths, where made already. */
        private final List<String> directories = new ArrayList<>();
        private final List<byte[]> directoryBytes = new ArrayList<>();
        private final Charset names = CodeSet.ofVm();
        /** The command whose --preserve-root keeps the walk off /, or null. */
        private final String preserveRoot;
        boolean started;

        Walker(Start start, boolean postorder, Visitor visitor, GnuLines lines,
                String preserveRoot) {
            this.start = start.shown;
            this.startBytes = start.shownBytes;
            this.outer = start.outer;
            this.postorder = postorder;
            this.visitor = visitor;
            this.lines = lines;
            this.reporter = lines.reporter();
            this.preserveRoot = preserveRoot;
        }

        /**
         * Whether --preserve-root refuses the entry: the start, when the facts the walk read
         * of it are those of / (the refusal told).
         */
        private boolean refused(PosixEntry entry) {
            if (preserveRoot == null || entry.depth() != 0) {
                return false;
            }
            PosixFacts root;
            try {
                root = PosixFiles.facts(new byte[] {'/'});
            } catch (IOException e) {
                lines.failAlways("failed to get attributes of ", Quote.of(ROOT), ": ",
                        GnuLines.text(e));
                return true;
            }
            PosixFacts facts = entry.facts();
            if (facts.device() != root.device() || facts.inode() != root.inode()) {
                return false;
            }
            refuseRoot(preserveRoot, startBytes, reporter);
            return true;
        }

        @Override
        public FileVisitResult visit(PosixEntry entry) {
            started = true;
            if (refused(entry)) {
                return FileVisitResult.TERMINATE;
            }
            if (entry.isDirectory()) {
                if (outer != null && entry.depth() > 0 && isAncestor(entry.facts())) {
                    // Below a followed link, a directory being walked already: a cycle, told
                    // of (and changed) but not entered, as GNU's walk leaves one.
                    visitor.visit(this, entry, false, null);
                    return FileVisitResult.SKIP_SUBTREE;
                }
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
            if (directory.depth() < visited.size() && visited.get(directory.depth()) == directory) {
                // Walked: no longer an ancestor of what comes next.
                visited.set(directory.depth(), null);
            }
            return FileVisitResult.CONTINUE;
        }

        @Override
        public FileVisitResult changeFailed(PosixEntry entry, IOException failure) {
            started = true;
            if (refused(entry)) {
                return FileVisitResult.TERMINATE;
            }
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
            lines.fail(directory ? "cannot read directory " : "cannot access ", bytesOf(entry),
                    failure);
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

        @Override
        public byte[] bytesOf(PosixEntry entry) {
            if (entry == null || entry.depth() == 0) {
                return startBytes.clone();
            }
            int depth = entry.depth();
            if (depth < visited.size() && visited.get(depth) == entry) {
                return directoryBytes(depth);
            }
            return joined(directoryBytes(depth - 1), entry.name());
        }

        @Override
        public boolean isAncestor(PosixFacts facts) {
            for (PosixEntry directory : visited) {
                if (directory != null && directory.facts().device() == facts.device()
                        && directory.facts().inode() == facts.inode()) {
                    return true;
                }
            }
            return outer != null && outer.isAncestor(facts);
        }

        private byte[] directoryBytes(int depth) {
            byte[] path = directoryBytes.get(depth);
            if (path == null) {
                path = depth == 0 ? startBytes : joined(directoryBytes(depth - 1),
                        visited.get(depth).name());
                directoryBytes.set(depth, path);
            }
            return path;
        }

        private static byte[] joined(byte[] parent, byte[] name) {
            boolean slash = parent.length > 0 && parent[parent.length - 1] == '/';
            byte[] path = Arrays.copyOf(parent, parent.length + (slash ? 0 : 1) + name.length);
            path[parent.length] = '/';
            System.arraycopy(name, 0, path, path.length - name.length, name.length);
            return path;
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
                directoryBytes.add(null);
            }
            visited.set(depth, entry);
            directories.set(depth, null);
            directoryBytes.set(depth, null);
            // The deeper ones are done with: no longer ancestors.
            for (int i = depth + 1; i < visited.size(); i++) {
                visited.set(i, null);
            }
        }
    }
}
