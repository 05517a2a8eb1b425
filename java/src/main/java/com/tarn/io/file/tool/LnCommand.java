package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * {@code ln [OPTION]... TARGET [LINK]}, {@code ln TARGET... DIRECTORY}, {@code ln -t DIRECTORY
 * TARGET...}: makes hard links, or with {@code -s} symbolic links, as GNU's ln makes them, its
 * lines and exit statuses included. Every name and text is taken as its bytes.
 */
final class LnCommand implements Command {

    private static final String SYMBOLIC = "-s";
    private static final String FORCE = "-f";
    private static final String INTERACTIVE = "-i";
    private static final String NO_TARGET_DIRECTORY = "-T";
    private static final String TARGET_DIRECTORY = "-t";
    private static final String RELATIVE = "-r";
    private static final String NO_DEREFERENCE = "-n";
    private static final String VERBOSE = "-v";
    private static final String LOGICAL = "-L";
    private static final String PHYSICAL = "-P";
    private static final String BACKUP_SHORT = "-b";
    private static final String BACKUP = "--backup";
    private static final String SUFFIX = "-S";
    private static final String DIRECTORY = "-d";
    private static final byte[] DOT = {'.'};
    private static final SecureRandom RANDOM = new SecureRandom();

    @Override
    public String name() {
        return "ln";
    }

    @Override
    public String synopsis() {
        return "ln [OPTION]... TARGET [LINK]";
    }

    @Override
    public String summary() {
        return "make hard links, or with -s symbolic links";
    }

    @Override
    public String help() {
        return "  or:  orvane ln [OPTION]... TARGET... DIR\n"
                + "  or:  orvane ln [OPTION]... -t DIR TARGET...\n"
                + "\n"
                + "Makes LINK a new name (a hard link) of the file TARGET, or with -s a symbolic\n"
                + "link whose text is TARGET, exactly as given (TARGET need not exist). When LINK\n"
                + "is a directory, or a link to one, or is left out (the current directory), the\n"
                + "link is made in it under TARGET's last name; with several TARGETs the last\n"
                + "operand must be that directory. Something that already stands at a link's\n"
                + "name is left as it is and reported, unless -f, -i or a backup is asked for.\n"
                + "A hard link to what a symbolic link TARGET leads to (-L) is made from the one\n"
                + "resolution of TARGET, so a link swapped in meanwhile never redirects it.\n"
                + "\n"
                + "      --backup[=CONTROL]      back up what stands at each link's name\n"
                + "  -b                          like --backup, without an argument\n"
                + "  -d, -F, --directory         taken; hard links to directories are refused\n"
                + "  -f, --force                 replace what stands at a link's name\n"
                + "  -i, --interactive           ask before replacing (an answer from y or Y on)\n"
                + "  -L, --logical               hard links to what TARGET links lead to\n"
                + "  -n, --no-dereference        take a LINK that is a link to a directory as a\n"
                + "                              name, not as the directory\n"
                + "  -P, --physical              hard links to TARGET links themselves (default)\n"
                + "  -r, --relative              with -s, TARGET relative to the link's directory\n"
                + "  -s, --symbolic              symbolic links instead of hard links\n"
                + "  -S, --suffix=SUFFIX         the simple backups' suffix (default: ~, or\n"
                + "                              SIMPLE_BACKUP_SUFFIX)\n"
                + "  -t, --target-directory=DIR  make the links in DIR\n"
                + "  -T, --no-target-directory   LINK is always the link's name\n"
                + "  -v, --verbose               tell each link made: 'LINK' => 'TARGET'\n"
                + "\n"
                + "CONTROL (else VERSION_CONTROL): none, off; numbered, t; existing, nil (the\n"
                + "default: numbered where numbered backups exist, else simple); simple, never.\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(
                OptionSpec.flag(SYMBOLIC, "--symbolic"),
                OptionSpec.flag(FORCE, "--force"),
                OptionSpec.flag(INTERACTIVE, "--interactive"),
                OptionSpec.flag(NO_TARGET_DIRECTORY, "--no-target-directory"),
                OptionSpec.withValue(TARGET_DIRECTORY, "--target-directory"),
                OptionSpec.flag(RELATIVE, "--relative"),
                OptionSpec.flag(NO_DEREFERENCE, "--no-dereference"),
                OptionSpec.flag(VERBOSE, "--verbose"),
                OptionSpec.flag(LOGICAL, "--logical"),
                OptionSpec.flag(PHYSICAL, "--physical"),
                OptionSpec.flag(BACKUP_SHORT),
                OptionSpec.withOptionalValue(BACKUP),
                OptionSpec.withValue(SUFFIX, "--suffix"),
                OptionSpec.flag(DIRECTORY, "-F", "--directory"));
    }

    /** One run's settings, as GNU's ln keeps them. */
    private static final class Run {
        final Reporter reporter;
        boolean symbolic;
        boolean force;
        boolean interactive;
        boolean relative;
        boolean verbose;
        boolean logical;
        /** -d: a hard link to a directory is tried (and refused by the kernel: EPERM). */
        boolean directories;
        Backup backup;
        /** The hard links made in this run (device, inode, name), with several TARGETs and -f. */
        Set<String> made;
        /**
         * Whether the link's name in its directory is empty (a TARGET with no last name): the
         * system refuses an empty name (ENOENT), and the line names the directory with a slash.
         */
        boolean emptyName;

        Run(Reporter reporter) {
            this.reporter = reporter;
        }

        void fail(Object... parts) {
            Object[] line = new Object[parts.length + 1];
            line[0] = "ln: ";
            System.arraycopy(parts, 0, line, 1, parts.length);
            reporter.failLine(line);
        }
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        Run run = settings(args, reporter);
        boolean noDirectory = args.has(NO_TARGET_DIRECTORY);
        boolean dereferenceDirectory = !args.has(NO_DEREFERENCE);
        Operand directory = args.valueOperand(TARGET_DIRECTORY);
        List<Operand> files = args.operands(name(), 1, -1, "TARGET [LINK]");
        if (run.relative && !run.symbolic) {
            return fatal(run, "cannot do --relative without --symbolic");
        }
        if (directory != null && !isTargetDirectory(run, directory)) {
            return 1;
        }
        int linkErrno = -1;
        String linkError = null;
        if (noDirectory) {
            if (directory != null) {
                throw new UsageException(name(), "cannot combine --target-directory and"
                        + " --no-target-directory");
            }
            args.operands(name(), 2, 2, "TARGET LINK");
        } else if (files.size() < 2 && directory == null) {
            directory = Operand.ofStored(DOT);
        } else if (directory == null) {
            Operand last = files.get(files.size() - 1);
            IOException first = null;
            if (files.size() == 2) {
                first = atomicLink(run, files.get(0), last.pathBytes());
                linkErrno = first == null ? 0 : first instanceof NotTried ? -1 : 1;
                linkError = first == null ? null : GnuText.errnoName(first);
            }
            if (linkErrno < 0 || "EEXIST".equals(linkError) || "ENOTDIR".equals(linkError)
                    || "EINVAL".equals(linkError)) {
                IOException notDirectory = directoryError(last, dereferenceDirectory);
                if (notDirectory == null) {
                    directory = last;
                    files = files.subList(0, files.size() - 1);
                } else if (files.size() != 2) {
                    return fatal(run, "target ", GnuText.quoted(last.bytes()), ": "
                            + GnuText.of(notDirectory));
                }
            }
            if (directory == null) {
                run.backup = backup(args);
                return doLink(run, files.get(0), last.bytes(), first, linkErrno >= 0) ? 0 : 1;
            }
        }
        run.backup = backup(args);
        if (directory == null) {
            return doLink(run, files.get(0), files.get(1).bytes(), null, false) ? 0 : 1;
        }
        return linkAll(run, files, directory) ? 0 : 1;
    }

    /** The options, as GNU's ln settles them. */
    private static Run settings(CommandArguments args, Reporter reporter) {
        Run run = new Run(reporter);
        run.symbolic = args.has(SYMBOLIC);
        // -f and -i: the later one counts; so for -L and -P.
        String forceOrAsk = args.lastOf(FORCE, INTERACTIVE);
        run.force = FORCE.equals(forceOrAsk);
        run.interactive = INTERACTIVE.equals(forceOrAsk);
        run.relative = args.has(RELATIVE);
        run.verbose = args.has(VERBOSE);
        run.logical = LOGICAL.equals(args.lastOf(LOGICAL, PHYSICAL));
        run.directories = args.has(DIRECTORY);
        return run;
    }

    /** Whether -t DIR is a directory (a link to one too); told in GNU's words if not. */
    private static boolean isTargetDirectory(Run run, Operand directory) {
        PosixFacts facts;
        try {
            facts = PosixFiles.factsFollowingLinks(directory.pathBytes());
        } catch (IOException e) {
            fatal(run, "failed to access ", GnuText.quoted(directory.bytes()), ": "
                    + GnuText.of(e));
            return false;
        }
        if (!facts.isDirectory()) {
            fatal(run, "target ", GnuText.quoted(directory.bytes()), " is not a directory");
            return false;
        }
        return true;
    }

    /** A link in the directory for each file, under the file's last name. */
    private static boolean linkAll(Run run, List<Operand> files, Operand directory) {
        if (files.size() >= 2 && run.force && !run.symbolic
                && run.backup.kind != Backup.Kind.NUMBERED) {
            run.made = new HashSet<>();
        }
        boolean ok = true;
        for (Operand file : files) {
            run.emptyName = lastName(file.bytes()).length == 0;
            ok &= doLink(run, file, inDirectory(directory.bytes(), file.bytes()), null, false);
        }
        return ok;
    }

    private Backup backup(CommandArguments args) throws UsageException {
        Operand suffix = args.valueOperand(SUFFIX);
        return Backup.of(name(), args.has(BACKUP_SHORT) || args.has(BACKUP) || suffix != null,
                args.value(BACKUP), suffix == null ? null : suffix.bytes());
    }

    private static int fatal(Run run, Object... parts) {
        run.fail(parts);
        return 1;
    }

    /** Null when the path is a directory (a link to one too, when following); else why not. */
    private static IOException directoryError(Operand path, boolean follow) {
        try {
            PosixFacts facts = follow ? PosixFiles.factsFollowingLinks(path.pathBytes())
                    : PosixFiles.facts(path.pathBytes());
            return facts.isDirectory() ? null : new SystemError("ENOTDIR");
        } catch (IOException e) {
            return e;
        }
    }

    /**
     * GNU's first try, the link made where nothing stands: null when made, else why not. A
     * relative symbolic link is not tried (-1 in GNU's terms): the caller tells by linkErrno.
     */
    private static IOException atomicLink(Run run, Operand source, byte[] dest) {
        if (run.symbolic && run.relative) {
            return new NotTried();
        }
        try {
            makeLink(run, source.bytes(), dest);
            return null;
        } catch (IOException e) {
            return e;
        }
    }

    /** The link not tried yet. */
    private static final class NotTried extends IOException {
        private static final long serialVersionUID = 1L;
    }

    /** The one link: a symbolic link with the text, or a hard link from one resolution. */
    private static PosixFacts makeLink(Run run, byte[] source, byte[] dest) throws IOException {
        if (run.symbolic) {
            PosixFiles.createSymbolicLink(destination(run, dest), nonEmpty(source));
            return null;
        }
        return PosixFiles.createHardLink(destination(run, dest), nonEmpty(source), run.logical);
    }

    /** The link's name as it goes to the system; an empty one fails there (ENOENT). */
    private static byte[] destination(Run run, byte[] dest) throws IOException {
        if (run.emptyName) {
            throw new SystemError("ENOENT");
        }
        return nonEmpty(dest);
    }

    /** An empty name reaches the system, which refuses it (ENOENT). */
    private static byte[] nonEmpty(byte[] name) throws IOException {
        if (name.length == 0) {
            throw new SystemError("ENOENT");
        }
        return name;
    }

    /**
     * GNU's do_link: the link dest to source, what stands at dest backed up or replaced as
     * asked, with GNU's lines. {@code tried}: the link was already tried once, with
     * {@code first} its failure (null: made).
     */
    private static boolean doLink(Run run, Operand sourceOperand, byte[] dest,
            IOException first, boolean tried) {
        byte[] source = sourceOperand.bytes();
        IOException failure = tried ? first : atomicLink(run, sourceOperand, dest);
        boolean notTried = failure instanceof NotTried;
        PosixFacts sourceFacts = null;
        if ((failure != null || run.made != null) && !run.symbolic) {
            try {
                sourceFacts = sourceFacts(run, source);
            } catch (IOException e) {
                run.fail("failed to access ", GnuText.quoted(source), ": " + GnuText.of(e));
                return false;
            }
        }
        byte[] backupName = null;
        if (failure != null) {
            if (!run.symbolic && !run.directories && sourceFacts.isDirectory()) {
                run.fail(GnuText.bare(source), ": hard link not allowed for directory");
                return false;
            }
            if (run.relative) {
                source = LnRelative.of(source, dest);
            }
            Replacing replacing = replacing(run, source, sourceFacts, dest, failure, notTried);
            if (replacing.failed) {
                return false;
            }
            if (replacing.declined) {
                return true;
            }
            backupName = replacing.backup;
            failure = forceLink(run, source, dest, replacing.force, notTried ? null : failure);
        }
        if (failure == null) {
            if (run.made != null && sourceFacts != null) {
                run.made.add(key(sourceFacts, dest));
            }
            if (run.verbose) {
                told(run, source, dest, backupName);
            }
            return true;
        }
        failed(run, source, dest, failure);
        if (backupName != null) {
            try {
                PosixFiles.rename(sibling(dest, backupName), nonEmpty(dest));
            } catch (IOException e) {
                run.fail("cannot un-backup ", GnuText.quoted(dest), ": " + GnuText.of(e));
            }
        }
        return false;
    }

    private static PosixFacts sourceFacts(Run run, byte[] source) throws IOException {
        nonEmpty(source);
        return run.logical ? PosixFiles.factsFollowingLinks(source) : PosixFiles.facts(source);
    }

    /** What the checks before a replacement settled. */
    private static final class Replacing {
        boolean force;
        boolean failed;
        boolean declined;
        byte[] backup;
    }

    /** GNU's checks of what stands at dest before it is replaced, and its backup. */
    private static Replacing replacing(Run run, byte[] source, PosixFacts sourceFacts,
            byte[] dest, IOException failure, boolean notTried) {
        Replacing r = new Replacing();
        r.force = run.force || run.interactive || run.backup.kind != Backup.Kind.NONE;
        if (!r.force) {
            return r;
        }
        PosixFacts destFacts;
        try {
            destFacts = PosixFiles.facts(destination(run, dest));
        } catch (IOException e) {
            if (!"ENOENT".equals(GnuText.errnoName(e))) {
                run.fail("failed to access ", GnuText.quoted(dest), ": " + GnuText.of(e));
                r.failed = true;
            }
            r.force = false;
            return r;
        }
        if (destFacts.isDirectory()) {
            run.fail(GnuText.bare(dest), ": cannot overwrite directory");
            r.failed = true;
            return r;
        }
        if (run.made != null && run.made.contains(key(destFacts, dest))) {
            run.fail("will not overwrite just-created ", GnuText.quoted(dest), " with ",
                    GnuText.quoted(source));
            r.failed = true;
            return r;
        }
        if ((run.backup.kind != Backup.Kind.NONE ? !run.symbolic : run.force)
                && sameFile(run, source, sourceFacts, dest, destFacts)) {
            r.failed = true;
            return r;
        }
        if (notTried || "EEXIST".equals(GnuText.errnoName(failure))) {
            askAndBackUp(run, dest, r);
        }
        return r;
    }

    /** GNU's refusal to replace dest with the file source already is (told): whether so. */
    private static boolean sameFile(Run run, byte[] source, PosixFacts sourceFacts, byte[] dest,
            PosixFacts destFacts) {
        PosixFacts s = sourceFacts;
        if (s == null) {
            try {
                s = PosixFiles.factsFollowingLinks(nonEmpty(source));
            } catch (IOException e) {
                return false;
            }
        }
        if (s.device() != destFacts.device() || s.inode() != destFacts.inode()
                || s.linkCount() != 1 && !sameEntry(source, dest)) {
            return false;
        }
        run.fail(GnuText.quoted(source), " and ", GnuText.quoted(dest), " are the same file");
        return true;
    }

    /** -i's question, then the backup of dest, each settled in r. */
    private static void askAndBackUp(Run run, byte[] dest, Replacing r) {
        if (run.interactive) {
            run.reporter.prompt("ln: replace ", GnuText.quoted(dest), "? ");
            if (!yes()) {
                r.declined = true;
                return;
            }
        }
        if (run.backup.kind == Backup.Kind.NONE) {
            return;
        }
        byte[] name = run.backup.nameFor(PosixFiles.parentOf(dest), lastName(dest));
        try {
            PosixFiles.rename(dest, sibling(dest, name));
            r.backup = name;
        } catch (IOException e) {
            if (!"ENOENT".equals(GnuText.errnoName(e))) {
                run.fail("cannot backup ", GnuText.quoted(dest), ": " + GnuText.of(e));
                r.failed = true;
                return;
            }
            r.force = false;
        }
    }

    /**
     * The link made (failure null), after a first try that failed with failure: with force,
     * an entry that stands at dest (EEXIST) is replaced by a rename of a link made beside it,
     * so dest always names a file.
     */
    private static IOException forceLink(Run run, byte[] source, byte[] dest, boolean force,
            IOException failure) {
        if (failure == null) {
            try {
                makeLink(run, source, dest);
                return null;
            } catch (IOException e) {
                failure = e;
            }
        }
        if (!force || !"EEXIST".equals(GnuText.errnoName(failure))) {
            return failure;
        }
        byte[] dir = PosixFiles.parentOf(dest);
        for (int attempt = 0; attempt < 100; attempt++) {
            byte[] temporary = sibling(dest, ("Cu" + Long.toString(RANDOM.nextLong()
                    & Long.MAX_VALUE, 36)).getBytes(java.nio.charset.StandardCharsets.US_ASCII));
            try {
                makeLink(run, source, temporary);
            } catch (IOException e) {
                if ("EEXIST".equals(GnuText.errnoName(e))) {
                    continue;
                }
                return e;
            }
            try {
                PosixFiles.rename(temporary, dest);
                return null;
            } catch (IOException e) {
                try {
                    PosixFiles.delete(temporary);
                } catch (IOException ignored) {
                    // The rename's failure is the one told.
                }
                return e;
            }
        }
        return failure;
    }

    private static void told(Run run, byte[] source, byte[] dest, byte[] backupName) {
        List<Object> parts = new ArrayList<>();
        if (backupName != null) {
            parts.add(GnuText.quoted(sibling(dest, backupName)));
            parts.add(" ~ ");
        }
        parts.add(GnuText.quoted(dest));
        parts.add(run.symbolic ? " -> " : " => ");
        parts.add(GnuText.quoted(source));
        run.reporter.println(parts.toArray());
    }

    private static void failed(Run run, byte[] source, byte[] dest, IOException failure) {
        String errno = GnuText.errnoName(failure);
        String text = ": " + GnuText.of(failure);
        if (run.symbolic) {
            if (!errno.equals("ENAMETOOLONG") && source.length > 0) {
                run.fail("failed to create symbolic link ", GnuText.quoted(dest), text);
            } else {
                run.fail("failed to create symbolic link ", GnuText.quoted(dest), " -> ",
                        GnuText.quoted(source), text);
            }
        } else if (errno.equals("EMLINK")) {
            run.fail("failed to create hard link to ", GnuText.quoted(source), text);
        } else if (errno.equals("EDQUOT") || errno.equals("EEXIST") || errno.equals("ENOSPC")
                || errno.equals("EROFS")) {
            run.fail("failed to create hard link ", GnuText.quoted(dest), text);
        } else {
            run.fail("failed to create hard link ", GnuText.quoted(dest), " => ",
                    GnuText.quoted(source), text);
        }
    }

    /** An answer from standard input, as GNU's yesno takes it: a line from y or Y on. */
    private static boolean yes() {
        InputStream in = System.in;
        ByteArrayOutputStream line = new ByteArrayOutputStream();
        try {
            for (int c = in.read(); c >= 0 && c != '\n'; c = in.read()) {
                line.write(c);
            }
        } catch (IOException e) {
            return false;
        }
        byte[] answer = line.toByteArray();
        return answer.length > 0 && (answer[0] == 'y' || answer[0] == 'Y');
    }

    /** Whether two names are the same directory entry: one directory, one last name. */
    private static boolean sameEntry(byte[] one, byte[] other) {
        if (!Arrays.equals(lastName(one), lastName(other))) {
            return false;
        }
        try {
            PosixFacts a = PosixFiles.factsFollowingLinks(PosixFiles.parentOf(one));
            PosixFacts b = PosixFiles.factsFollowingLinks(PosixFiles.parentOf(other));
            return a.device() == b.device() && a.inode() == b.inode();
        } catch (IOException e) {
            return false;
        }
    }

    private static String key(PosixFacts facts, byte[] dest) {
        return facts.device() + ":" + facts.inode() + ":" + Arrays.toString(dest);
    }

    /** The name of the entry {@code name} in the directory that holds path. */
    private static byte[] sibling(byte[] path, byte[] name) {
        int end = path.length;
        while (end > 0 && path[end - 1] == '/') {
            end--;
        }
        int slash = end;
        while (slash > 0 && path[slash - 1] != '/') {
            slash--;
        }
        return Backup.concat(Arrays.copyOf(path, slash), name);
    }

    /** GNU's file_name_concat of the directory and a target's last name. */
    private static byte[] inDirectory(byte[] dir, byte[] target) {
        byte[] name = lastName(target);
        boolean slash = dir.length > 0 && dir[dir.length - 1] == '/';
        return Backup.concat(dir, slash ? new byte[0] : new byte[] {'/'}, name);
    }

    /** The last name of a path, trailing slashes left out ({@code a/b/} gives {@code b}). */
    static byte[] lastName(byte[] path) {
        int end = path.length;
        while (end > 0 && path[end - 1] == '/') {
            end--;
        }
        if (end == 0) {
            return path.length == 0 ? path : new byte[] {'/'};
        }
        int start = end;
        while (start > 0 && path[start - 1] != '/') {
            start--;
        }
        return Arrays.copyOfRange(path, start, end);
    }
}
