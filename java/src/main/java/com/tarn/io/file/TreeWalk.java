package com.tarn.io.file;

import java.io.IOException;
import java.nio.file.ClosedDirectoryStreamException;
import java.nio.file.FileSystemException;
import java.nio.file.FileVisitResult;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;

/**
 * The one engine of listings, walks and change walks ({@link TreeChange}), shared by
 * {@link PosixFiles} and {@link PosixRoot}.
 *
 * <p>Each directory is opened by its name relative to its parent's descriptor, never through
 * a link, read in batches (one call each) into the walk's one {@link ListingBuffer}, and
 * checked with its first batch to be the directory its listing named (device and inode). The
 * walk keeps an explicit stack of the directories it is in, one frame each, so
 * that no depth of tree costs stack; and it holds the descriptors of the deepest
 * {@link #OPEN_DIRECTORIES} of them only: entering one more closes the shallowest held one
 * (its handle is suspended), and, where it runs out of descriptors, it closes more, down to
 * the one it is in.
 *
 * <p>Climbing back to a directory whose descriptor was closed, the walk reopens it through
 * ".." of the child it comes from, which it still holds: one call, where reopening it by name
 * would need its own parent, closed as well, and so a walk down from the start each time.
 * ".." leads to the directory that holds the child now; it is taken only when its device and
 * inode are those of the directory the walk entered, so a child moved elsewhere never makes
 * the walk go on in another directory: the directory is then reported to the walker as
 * replaced and not walked further, and the walk goes on from its parent, reopened by name
 * from the start down, each directory checked the same way.
 */
final class TreeWalk {
    /**
     * The most directory descriptors a walk holds of the directories it is in (the deepest);
     * besides, the directory of its start, and one more while it enters or climbs back.
     */
    static final int OPEN_DIRECTORIES = 32;

    /** Where an entry's facts start among its longs of a listing. */
    static final int HEADER = PosixTreeNative.ENTRY_LONGS - PosixFacts.RECORD_LONGS;

    // The same numbers on every Linux machine.
    private static final int ENOENT = 2;
    private static final int ENOMEM = 12;
    private static final int ENFILE = 23;
    private static final int EMFILE = 24;
    private static final byte[] DOT = {'.'};
    private static final byte[] DOTDOT = {'.', '.'};

    static {
        // A walk out of descriptors or memory must still tell so, and loading a class may
        // take a descriptor (the jar opened only then) or memory: what telling needs is
        // loaded now.
        List<Class<?>> failurePath = new ArrayList<>(Arrays.asList(PosixErrors.class,
                PosixNative.class, PosixException.class, PosixFacts.class,
                FileSystemException.class, ClosedDirectoryStreamException.class, Frame.class,
                TreeChange.class, ListingBuffer.class,
                ListingBuffer.Batch.class, NullPointerException.class));
        failurePath.addAll(Arrays.asList(PosixErrors.class.getDeclaredClasses()));
    }

    /** One directory the walk is in: its entry, descriptor, and where it is in its listing. */
    private static final class Frame extends ListingBuffer.Batch {
        final PosixEntry dir;
        final DirectoryHandle directory;
        boolean done;

        Frame(PosixEntry dir, DirectoryHandle directory, int base, int namesBase) {
            super(base, namesBase);
            this.dir = dir;
            this.directory = directory;
        }
    }

    private final PosixWalker walker;
    /** The change of a change walk, or null. */
    private final PosixChange change;
    /** walker, for a change walk. */
    private final PosixChangeWalker changes;
    private final int maxDepth;
    /** How the batches are read ({@link PosixTreeNative#READ_TYPES} or 0). */
    private final int how;
    /** The arrays every batch of the walk is read into. */
    private final ListingBuffer buffer;
    /** The directory of the start: the start's frame is reopened from it. */
    private final DirectoryHandle startDirectory;
    private Frame[] frames = new Frame[16];
    private int size;
    /** The shallowest frame whose descriptor is open; all deeper ones are open too. */
    private int firstOpen;
    /** Why the frame {@link #redescend} could not reopen cannot be. */
    private IOException lostWhy;

    private TreeWalk(PosixWalker walker, PosixChange change, PosixChangeWalker changes,
            int maxDepth, DirectoryHandle startDirectory) {
        this.walker = walker;
        this.change = change;
        this.changes = changes;
        this.maxDepth = maxDepth;
        this.startDirectory = startDirectory;
        this.how = change == null ? 0 : TreeChange.how(change);
        this.buffer = new ListingBuffer(ListingBuffer.WALK_ENTRIES,
                ListingBuffer.WALK_NAME_BYTES, change != null);
    }

    // ---- Entry points

    /**
     * The entries of the directory path names from base, read batch by batch, its descriptor
     * closed. The entries' paths are display's (when not null) or path's below.
     */
    static List<PosixEntry> list(DirectoryHandle base, byte[] path, int how, Path display)
            throws IOException {
        List<PosixEntry> entries = new ArrayList<>();
        try (PosixDirectoryStream stream = PosixDirectoryStream.open(base, path, how, display,
                null)) {
            for (PosixEntry entry = stream.read(); entry != null; entry = stream.read()) {
                entries.add(entry);
            }
        }
        return entries;
    }

    /**
     * Walks from the file path names beneath (or, without OPEN_BENEATH, from) base; the
     * entries' paths are display's (when not null) or path's below.
     */
    static void walk(DirectoryHandle base, byte[] path, int how, Path display, int maxDepth,
            PosixWalker walker) throws IOException {
        if (maxDepth < 0) {
            throw new IllegalArgumentException("maxDepth < 0");
        }
        run(base, path, how, display, maxDepth, null, walker, null);
    }

    /** As {@link #walk}, making change on the way, to every depth. */
    static void walk(DirectoryHandle base, byte[] path, int how, Path display,
            PosixChange change, PosixChangeWalker walker) throws IOException {
        if (change == null || walker == null) {
            throw new NullPointerException(change == null ? "change" : "walker");
        }
        run(base, path, how, display, Integer.MAX_VALUE, change, walker, walker);
    }

    private static void run(DirectoryHandle base, byte[] path, int how, Path display,
            int maxDepth, PosixChange change, PosixWalker walker, PosixChangeWalker changes)
            throws IOException {
        TreeOps.Split split = TreeOps.split(path);
        String shown = shown(path, display);
        DirectoryHandle parent = TreeOps.open(base, split.parent, how, shown);
        try {
            long[] record = new long[PosixFacts.RECORD_LONGS];
            int fd = parent.acquire();
            try {
                TreeOps.check(PosixTreeNative.facts(fd, split.nameOrDot(), record), shown);
            } finally {
                parent.release();
            }
            PosixEntry start = new PosixEntry(parent, path, display, split.name, record);
            new TreeWalk(walker, change, changes, maxDepth, parent).from(start);
        } finally {
            parent.close();
        }
    }

    // ---- The walk

    private void from(PosixEntry start) throws IOException {
        try {
            if (visitStart(start) && enter(start)) {
                while (size > 0 && step()) {
                    // One entry, one batch, or one directory finished, a step.
                }
            }
        } finally {
            while (size > 0) {
                frames[--size].directory.close();
            }
        }
    }

    /**
     * What a walker answered, which may not be null: java.nio's walks throw
     * NullPointerException for it too.
     */
    static FileVisitResult result(FileVisitResult answer) {
        return Objects.requireNonNull(answer, "the walker returned null");
    }

    /**
     * Visits (and for a change walk changes) the start: whether its entries are walked. A
     * start is answered as any directory below it: SKIP_SUBTREE leaves its entries alone, and
     * a change after the entries is still made to it.
     */
    private boolean visitStart(PosixEntry start) throws IOException {
        if (change == null) {
            return result(walker.visit(start)) == FileVisitResult.CONTINUE
                    && start.isDirectory() && maxDepth > 0;
        }
        if (start.isDirectory() && change.postorder()) {
            FileVisitResult answer = result(walker.visit(start));
            if (answer == FileVisitResult.SKIP_SUBTREE) {
                finish(start, false);
            }
            return answer == FileVisitResult.CONTINUE;
        }
        IOException failure = TreeChange.changeOne(change, start);
        FileVisitResult answer = result(failure == null ? walker.visit(start)
                : changes.changeFailed(start, failure));
        return answer == FileVisitResult.CONTINUE && start.isDirectory();
    }

    /**
     * The next entry of the deepest directory, its next batch, or its end: false when the
     * walk is to end.
     */
    private boolean step() throws IOException {
        Frame top = frames[size - 1];
        while (!top.done) {
            if (top.next == top.count) {
                if (top.end) {
                    break;
                }
                IOException failure = readBatch(top, false);
                if (failure != null) {
                    return climb(failure);
                }
                continue;
            }
            int i = top.next++;
            int at = ListingBuffer.at(top, i);
            long[] records = buffer.records;
            int status = (int) records[at + 2];
            if (status == ENOENT) {
                continue;
            }
            boolean isDirectory = status == 0 && isDirectory(records, at);
            int errno = change == null ? 0 : buffer.errnos[top.base + i];
            if (change != null && !TreeChange.told(change, status, errno, isDirectory)) {
                continue;
            }
            PosixEntry entry = entry(top.directory, top.dir, buffer.names, records, at,
                    top.dir.depth() + 1);
            FileVisitResult answer;
            if (status != 0) {
                answer = result(walker.failed(entry,
                        PosixErrors.exception(status, entry.shown(), null)));
            } else if (change != null) {
                answer = TreeChange.outcome(changes, entry, errno);
            } else {
                answer = result(walker.visit(entry));
            }
            if (answer == FileVisitResult.TERMINATE) {
                return false;
            }
            if (answer == FileVisitResult.SKIP_SIBLINGS) {
                top.done = true;
                break;
            }
            if (isDirectory && answer == FileVisitResult.CONTINUE && entry.depth() < maxDepth) {
                return enter(entry);
            }
            if (isDirectory && change != null && change.postorder()) {
                return finish(entry, false);
            }
            return true;
        }
        return climb(null);
    }

    /**
     * Opens a directory that was visited and reads its first batch (for a change walk,
     * changes its entries), its frame then the deepest; where it cannot be, tells the walker
     * and finishes it: false when the walk is to end.
     */
    private boolean enter(PosixEntry dir) throws IOException {
        int fd = openChild(dir);
        if (fd < 0) {
            return failedToEnter(dir, PosixErrors.exception(-fd, dir.shown(), null));
        }
        DirectoryHandle directory = new DirectoryHandle(fd);
        Frame above = size == 0 ? null : frames[size - 1];
        Frame frame = new Frame(dir, directory, above == null ? 0 : above.top(),
                above == null ? 0 : above.namesEnd);
        IOException failure;
        try {
            failure = readBatch(frame, true);
        } catch (IOException | RuntimeException | Error e) {
            directory.close();
            throw e;
        }
        if (failure != null) {
            directory.close();
            return failedToEnter(dir, failure);
        }
        push(frame);
        return true;
    }

    /**
     * Reads the next batch of a frame, the deepest, over its last one (with the first, checks
     * that the directory is the one its listing named), and for a change walk changes its
     * entries: null, or why it could not be read (out of memory included). Throws when the
     * change call refuses the arrays.
     */
    private IOException readBatch(Frame frame, boolean first) throws IOException {
        int errno;
        int fd = frame.directory.acquire();
        try {
            errno = buffer.read(fd, how, first, frame);
            if (errno == 0 && first && !frame.dir.sameFile(buffer.self, 0)) {
                return replaced(frame.dir.shown());
            }
            if (errno == 0 && change != null && frame.count > 0) {
                TreeChange.changeEntries(change, fd, frame.dir, buffer, frame);
            }
        } catch (OutOfMemoryError e) {
            errno = ENOMEM;
        } finally {
            frame.directory.release();
        }
        return errno == 0 ? null : PosixErrors.exception(errno, frame.dir.shown(), null);
    }

    /** A directory that could not be entered: told, then finished. */
    private boolean failedToEnter(PosixEntry dir, IOException failure) throws IOException {
        return result(walker.failed(dir, failure)) != FileVisitResult.TERMINATE
                && finish(dir, false);
    }

    /**
     * Leaves the deepest directory: its parent's descriptor reopened where it was closed, then
     * the directory finished, or, when a batch of it could not be read (failure), told to
     * the walker and finished without its leave. False when the walk is to end.
     */
    private boolean climb(IOException failure) throws IOException {
        Frame top = frames[size - 1];
        int parent = size - 2;
        if (parent >= 0 && parent < firstOpen) {
            IOException lost = reopenThroughChild(frames[parent], top);
            if (lost != null) {
                if (failure != null
                        && result(walker.failed(top.dir, failure)) == FileVisitResult.TERMINATE) {
                    return false;
                }
                return lose(parent, lost);
            }
            firstOpen = parent;
        }
        frames[--size] = null;
        try {
            return failure == null ? finish(top.dir, true) : failedToEnter(top.dir, failure);
        } finally {
            top.directory.close();
        }
    }

    /**
     * The end of a directory: for a change after its entries, its change, then its leave;
     * for the others its leave, when it was read. False when the walk is to end.
     */
    private boolean finish(PosixEntry dir, boolean read) throws IOException {
        FileVisitResult answer;
        if (change != null && change.postorder()) {
            IOException failure = TreeChange.changeOne(change, dir);
            answer = result(failure == null ? walker.leave(dir)
                    : changes.changeFailed(dir, failure));
        } else {
            answer = read ? result(walker.leave(dir)) : FileVisitResult.CONTINUE;
        }
        return answer != FileVisitResult.TERMINATE;
    }

    // ---- Descriptors

    /** A frame made the deepest; past the bound, the shallowest held descriptor is closed. */
    private void push(Frame frame) {
        if (size == frames.length) {
            frames = Arrays.copyOf(frames, size * 2);
        }
        frames[size++] = frame;
        if (size - firstOpen > OPEN_DIRECTORIES) {
            frames[firstOpen++].directory.suspend();
        }
    }

    /** Closes the shallowest held descriptor but the deepest's: false when there is none. */
    private boolean shed() {
        if (size - firstOpen <= 1) {
            return false;
        }
        frames[firstOpen++].directory.suspend();
        return true;
    }

    private static boolean outOfDescriptors(int errno) {
        return errno == EMFILE || errno == ENFILE;
    }

    /** The descriptor of a directory entry opened for reading, or minus the errno. */
    private int openChild(PosixEntry dir) {
        for (;;) {
            int fd = TreeOps.openChild(dir);
            if (fd >= 0 || !outOfDescriptors(-fd) || !shed()) {
                return fd;
            }
        }
    }

    /**
     * Opens path from the directory handle for a frame, or minus the errno: for reading
     * where the frame has batches left to read, else as a handle only (O_PATH), which a
     * directory whose mode no longer lets it be read still gives.
     */
    private int openHandle(DirectoryHandle from, byte[] path, Frame frame) {
        int how = frame.end ? 0 : PosixTreeNative.OPEN_READ;
        for (;;) {
            int dirfd = from.acquire();
            int[] errno = new int[1];
            int fd;
            try {
                fd = PosixTreeNative.openDirectory(dirfd, path, how, errno);
                fd = fd >= 0 ? fd : -errno[0];
            } finally {
                from.release();
            }
            if (fd >= 0 || !outOfDescriptors(-fd) || !shed()) {
                return fd;
            }
        }
    }

    /**
     * Reopens the closed descriptor of a frame through ".." of its child's: null, or why it
     * cannot be (the directory there is another one).
     */
    private IOException reopenThroughChild(Frame frame, Frame child) {
        if (frame.directory.resumeHeld()) {
            return null;
        }
        return resume(frame, openHandle(child.directory, DOTDOT, frame));
    }

    /** Gives a frame the descriptor fd (or minus an errno) when it is the frame's directory. */
    private static IOException resume(Frame frame, int fd) {
        if (fd < 0) {
            return PosixErrors.exception(-fd, frame.dir.shown(), null);
        }
        long[] record = new long[PosixFacts.RECORD_LONGS];
        int errno = PosixTreeNative.facts(fd, DOT, record);
        if (errno != 0 || !frame.dir.sameFile(record, 0)) {
            PosixTreeNative.close(fd);
            return errno != 0 ? PosixErrors.exception(errno, frame.dir.shown(), null)
                    : replaced(frame.dir.shown());
        }
        frame.directory.resume(fd);
        return null;
    }

    /**
     * A frame whose directory cannot be had again: it and the deeper ones are dropped, their
     * entries left, the walk goes on from its parent (reopened by name from the start down)
     * after the walker was told and the directory finished. False when the walk is to end.
     */
    private boolean lose(int lost, IOException why) throws IOException {
        for (;;) {
            PosixEntry dir = frames[lost].dir;
            while (size > lost) {
                frames[--size].directory.close();
                frames[size] = null;
            }
            firstOpen = Math.min(firstOpen, size);
            if (lost > 0 && lost - 1 < firstOpen) {
                int at = redescend(lost - 1);
                if (at >= 0) {
                    lost = at;
                    why = lostWhy;
                    continue;
                }
            }
            return failedToEnter(dir, why);
        }
    }

    /**
     * Reopens the closed descriptors of frames 0 to last by name, each from the one above
     * (the first from the start's directory), each checked: -1, or the first frame that
     * could not be, with why in {@link #lostWhy}. The deepest {@link #OPEN_DIRECTORIES}
     * stay open.
     */
    private int redescend(int last) {
        DirectoryHandle from = startDirectory;
        for (int i = 0; i <= last; i++) {
            Frame frame = frames[i];
            if (frame.directory.isSuspended() && !frame.directory.resumeHeld()) {
                IOException failure = resume(frame, openHandle(from, frame.dir.nameBytes(), frame));
                if (failure != null) {
                    firstOpen = Math.max(0, i - OPEN_DIRECTORIES);
                    lostWhy = failure;
                    return i;
                }
            }
            if (i >= OPEN_DIRECTORIES) {
                frames[i - OPEN_DIRECTORIES].directory.suspend();
            }
            from = frame.directory;
        }
        firstOpen = Math.max(0, last - OPEN_DIRECTORIES + 1);
        return -1;
    }

    // ---- Listings

    /** The entry at offset at of a listing; null for one gone before its status was read. */
    static PosixEntry entry(DirectoryHandle directory, PosixEntry parent, byte[] names,
            long[] records, int at, int depth) {
        int status = (int) records[at + 2];
        if (status == ENOENT) {
            return null;
        }
        return new PosixEntry(directory, parent, names, (int) records[at],
                (int) records[at + 1], records, at + HEADER, depth, status);
    }

    static boolean isDirectory(long[] records, int at) {
        return (records[at + HEADER] & 0170000) == 0040000;
    }

    /** The text of a path for an exception: the Path's, or the bytes decoded. */
    static String shown(byte[] path, Path display) {
        return display != null ? display.toString() : PathBytes.display(path);
    }

    /** The exception of a directory that is not the one its listing named. */
    private static FileSystemException replaced(String file) {
        return new FileSystemException(file, null,
                "replaced by another directory since it was listed");
    }
}
