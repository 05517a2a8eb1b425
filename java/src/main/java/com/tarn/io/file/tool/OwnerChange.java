package com.tarn.io.file.tool;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixGroup;
import com.tarn.io.file.PosixTarget;
import com.tarn.io.file.PosixUser;
import java.io.IOException;
import java.nio.file.attribute.UserPrincipalNotFoundException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * What chown and chgrp share: their options, a new owner and group applied to each path (a
 * symbolic link itself, never its target), and the lines of {@code -c} and {@code -v}.
 */
final class OwnerChange {
    static final String CHANGES = "-c";
    static final String SILENT = "-f";
    static final String VERBOSE = "-v";
    static final String NO_DEREFERENCE = "-h";
    static final String DEREFERENCE = "--dereference";
    static final String REFERENCE = "--reference";
    static final String FOLLOW_OPERAND = "-H";
    static final String FOLLOW_ALL = "-L";
    static final String PHYSICAL = "-P";
    static final String FROM = "--from";
    /** The id that chown(2) takes as "leave it", which chgrp takes as a no-op too. */
    static final String UNCHANGED_ID = "4294967295";

    static final String OPTIONS_HELP =
            "  -c, --changes         tell each change made\n"
            + "  -f, --silent, --quiet leave out most error lines (the exit status tells)\n"
            + "  -v, --verbose         tell each path, changed or not\n"
            + "  --dereference         change what a symbolic link reaches (the default, but\n"
            + "                        with -R -P): resolved once, changed through the file held\n"
            + "  -h, --no-dereference  change a symbolic link itself\n"
            + "  --reference=RFILE     RFILE's owner and group (its target's, for a link)\n"
            + "  -R, --recursive       each directory's tree too (a directory after its entries)\n"
            + "  -H                    with -R, follow a link to a directory named as PATH\n"
            + "  -L                    with -R, follow every link to a directory\n"
            + "  -P                    with -R, follow no link (the default)\n"
            + "  --no-preserve-root    allow -R on / (refused by default)\n";

    private final String command;
    private final String user;
    private final String group;
    /** The user as the lines show it: "" for chown :GROUP, null for chgrp. */
    private final String shownUser;
    /** The group as the lines show it. */
    private final String shownGroup;
    private final boolean changes;
    private final boolean verbose;
    private final boolean silent;
    /** -H, -L or -P of -R; 'P' without -R. */
    private final char traversal;
    /** Whether a link's target changes rather than the link. */
    private final boolean dereference;
    /** The ids --from asks for, -1 for either not asked. */
    private int fromUid = -1;
    private int fromGid = -1;
    private GnuLines lines;
    /** The ids a walk or a change by bytes sets, -1 for one kept. */
    private int uid = -1;
    private int gid = -1;
    /** The new owner and group as looked up, null for one kept or not looked up yet. */
    private PosixUser newOwner;
    private PosixGroup newGroup;
    private boolean resolved;

    /**
     * @param user the new owner (name or decimal id), or null to keep it
     * @param group the new group, or null to keep it
     */
    OwnerChange(String command, String user, String group, CommandArguments args) {
        this(command, user, group, shownUser(command, user, group), group, args);
    }

    /**
     * The user as GNU's lines show it: a name as given; an id as its digits, but "" when a
     * group is named (so that chown's lines say "ownership ... :GROUP"), and "" for chown
     * :GROUP; none for chgrp, nor for chown :ID, whose lines then speak of the group.
     */
    private static String shownUser(String command, String user, String group) {
        boolean groupNamed = group != null && !AccountNames.isDecimal(group);
        if (command.equals("chgrp")) {
            return null;
        }
        if (user == null || AccountNames.isDecimal(user)) {
            return groupNamed ? "" : user;
        }
        return user;
    }

    /**
     * @param shownUser the user as the lines show it ("" for chown :GROUP, null for chgrp)
     * @param shownGroup the group as the lines show it
     */
    OwnerChange(String command, String user, String group, String shownUser, String shownGroup,
            CommandArguments args) {
        this.command = command;
        this.user = user;
        this.group = group;
        this.shownUser = shownUser;
        this.shownGroup = shownGroup;
        this.changes = args.has(CHANGES);
        this.verbose = args.has(VERBOSE);
        this.silent = args.has(SILENT);
        boolean recursive = args.has(ChmodCommand.RECURSIVE);
        // The last of -H, -L and -P wins, and the last of -h and --dereference, as with GNU's.
        String follow = recursive ? args.lastOf(FOLLOW_OPERAND, FOLLOW_ALL, PHYSICAL) : null;
        this.traversal = follow == null ? 'P' : follow.charAt(1);
        String link = args.lastOf(NO_DEREFERENCE, DEREFERENCE);
        this.dereference = link == null ? !recursive || traversal != 'P' : link.equals(DEREFERENCE);
    }

    /** The options of chown, and with from false, of chgrp (which takes no --from). */
    static List<OptionSpec> optionSpecs(boolean from) {
        List<OptionSpec> specs = new ArrayList<>(Arrays.asList(
                OptionSpec.flag(CHANGES, "--changes"),
                OptionSpec.flag(SILENT, "--silent", "--quiet"),
                OptionSpec.flag(VERBOSE, "--verbose"),
                OptionSpec.flag(NO_DEREFERENCE, "--no-dereference"),
                OptionSpec.flag(DEREFERENCE),
                OptionSpec.flag(FOLLOW_OPERAND),
                OptionSpec.flag(FOLLOW_ALL),
                OptionSpec.flag(PHYSICAL),
                OptionSpec.withValue(REFERENCE),
                OptionSpec.flag(ChmodCommand.RECURSIVE, "--recursive"),
                OptionSpec.flag(ChmodCommand.PRESERVE_ROOT),
                OptionSpec.flag(ChmodCommand.NO_PRESERVE_ROOT)));
        if (from) {
            specs.add(OptionSpec.withValue(FROM));
        }
        return specs;
    }

    /** Refuses -R --dereference without -H or -L, as GNU's commands do. */
    static void checkFollowing(String command, CommandArguments args, Reporter reporter)
            throws UsageException {
        String follow = args.lastOf(FOLLOW_OPERAND, FOLLOW_ALL, PHYSICAL);
        if (args.has(ChmodCommand.RECURSIVE) && DEREFERENCE.equals(args.lastOf(NO_DEREFERENCE,
                DEREFERENCE)) && (follow == null || follow.equals(PHYSICAL))) {
            reporter.failLine(command + ": -R --dereference requires either -H or -L");
            throw new Refused();
        }
    }

    /** A command line refused with its line told already; the run ends with 1. */
    static final class Refused extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Refused() {
            super(null, null, false, false);
        }
    }

    /**
     * RFILE's owner and group, {@code [user, group]}, by name (by id where the system has no
     * name), or null after reporting why they cannot be read.
     */
    static String[] reference(String command, Operand reference, Reporter reporter) {
        try (PosixTarget held = PosixTarget.hold(reference.pathBytes())) {
            PosixFacts facts = held.facts();
            return new String[] {Integer.toUnsignedString(facts.uid()),
                    Integer.toUnsignedString(facts.gid()), facts.owner().getName(),
                    facts.group().getName()};
        } catch (IOException | IllegalArgumentException e) {
            new GnuLines(command, reporter, false).fail("failed to get attributes of ",
                    reference.bytes(), e);
            return null;
        }
    }

    /**
     * Applies the change to each path, with -R to its tree; failures are reported and the
     * others still done.
     */
    void apply(List<Operand> operands, CommandArguments args, Reporter reporter) {
        lines = new GnuLines(command, reporter, silent);
        String preserveRoot = ChmodCommand.preservesRoot(args) ? command : null;
        if (!resolveFrom(args.valueOperand(FROM), reporter)) {
            return;
        }
        for (Operand operand : operands) {
            if (!resolveIds(reporter)) {
                return;
            }
            if (!args.has(ChmodCommand.RECURSIVE)) {
                applyOne(operand);
            } else if (traversal == 'P' && !dereference && fromUid == -1 && fromGid == -1) {
                // The library's walk makes every change itself, a directory's after its
                // entries, a link's to the link: the start is told of, and compared with /
                // for --preserve-root, before any change.
                PosixChange change = PosixChange.owner(uid, gid);
                Tree.walk(Tree.Start.of(operand), changes || verbose
                        ? change.visitingEveryEntry() : change, true,
                        new RecursiveLines(operand, preserveRoot, false), lines, preserveRoot);
            } else {
                walkEach(operand, preserveRoot);
            }
        }
    }

    /**
     * -R where each entry's change is the tool's own (a link followed, --from): a walk that
     * changes nothing itself, each entry changed on a descriptor that holds the file listed
     * (or, a link followed, the file its one resolution reached).
     */
    private void walkEach(Operand operand, String preserveRoot) {
        RecursiveLines visitor = new RecursiveLines(operand, preserveRoot, true);
        if (traversal == 'P') {
            Tree.walk(Tree.Start.of(operand), null, true, visitor, lines, preserveRoot);
            return;
        }
        // -H and -L follow a link named here.
        try (PosixTarget held = hold(operand.pathBytes(), operand.bytes(), null)) {
            if (held == null) {
                return;
            }
            if (!held.facts().isDirectory()) {
                changeHeld(operand.bytes(), held);
            } else {
                Tree.walk(Tree.Start.held(operand, held), null, true, visitor, lines,
                        preserveRoot);
            }
        }
    }

    /** The ids of --from, looked up once; false after telling why they can't be. */
    private boolean resolveFrom(Operand from, Reporter reporter) {
        if (from == null) {
            return true;
        }
        byte[] spec = from.bytes();
        int colon = indexOf(spec, ':');
        byte[] user = colon < 0 ? spec : Arrays.copyOfRange(spec, 0, colon);
        byte[] group = colon < 0 ? new byte[0] : Arrays.copyOfRange(spec, colon + 1, spec.length);
        String uidText = user.length == 0 ? null : idOf(user, false);
        String gidText = group.length == 0 ? null : idOf(group, true);
        String wrong = user.length > 0 && uidText == null ? "invalid user"
                : group.length > 0 && gidText == null ? "invalid group" : null;
        if (wrong != null) {
            reporter.failLine(command + ": " + wrong + ": " + GnuLines.quote(from.text()));
            return false;
        }
        fromUid = uidText == null ? -1 : Integer.parseUnsignedInt(uidText);
        fromGid = gidText == null ? -1 : Integer.parseUnsignedInt(gidText);
        return true;
    }

    /** Whether --from lets a file of these facts change. */
    private boolean fromMatches(PosixFacts facts) {
        return (fromUid == -1 || facts.uid() == fromUid)
                && (fromGid == -1 || facts.gid() == fromGid);
    }

    /** The ids of a walk's changes, looked up once; false after reporting why they can't be. */
    private boolean resolveIds(Reporter reporter) {
        if (resolved) {
            return true;
        }
        try {
            newOwner = user == null ? null : PosixFiles.lookupUser(user);
            uid = newOwner == null ? -1 : newOwner.uid();
            newGroup = group == null ? null : PosixFiles.lookupGroup(group);
            gid = newGroup == null ? -1 : newGroup.gid();
            resolved = true;
            return true;
        } catch (UserPrincipalNotFoundException e) {
            reporter.failLine(command + ": invalid " + (user != null && uid == -1 ? "user"
                    : "group") + ": " + GnuLines.quote(e.getName()));
            return false;
        }
    }

    /**
     * What a name reaches, a final link followed, held; or null after the lines of its
     * failure (GNU's "cannot dereference" for a link that reaches nothing).
     *
     * @param path the bytes to resolve (an operand's), or null for entry's
     * @param shown the path the lines show
     */
    private PosixTarget hold(byte[] path, byte[] shown, PosixEntry entry) {
        try {
            return entry == null ? PosixTarget.hold(path) : PosixTarget.hold(entry);
        } catch (IOException | IllegalArgumentException e) {
            PosixFacts link = null;
            try {
                link = entry != null ? entry.facts() : PosixFiles.facts(path);
            } catch (IOException | IllegalArgumentException ignored) {
                // Nothing there: cannot access.
            }
            // GNU's words for any link that leads nowhere, a loop too.
            boolean dangling = link != null && link.isSymbolicLink();
            lines.fail(dangling ? "cannot dereference " : "cannot access ", shown, e);
            failedLine(shown, link);
            return null;
        }
    }

    /**
     * The change of one path by the exact bytes of its operand: a link followed (what its
     * one resolution reached held, and changed through that descriptor), or with -h the link
     * itself, by one lchown after one status read.
     */
    private void applyOne(Operand operand) {
        if (dereference) {
            try (PosixTarget held = hold(operand.pathBytes(), operand.bytes(), null)) {
                if (held != null) {
                    changeHeld(operand.bytes(), held);
                }
            }
            return;
        }
        byte[] bytes = operand.pathBytes();
        PosixFacts facts;
        try {
            facts = PosixFiles.facts(bytes);
        } catch (IOException | IllegalArgumentException e) {
            lines.fail("cannot access ", operand.bytes(), e);
            failedLine(operand.bytes(), null);
            return;
        }
        if (!fromMatches(facts)) {
            toldRetained(operand.bytes(), facts);
            return;
        }
        try {
            // One lchown, whichever of the two changes.
            if (newOwner != null && newGroup != null) {
                PosixFiles.setOwnerAndGroup(bytes, newOwner, newGroup);
            } else if (newOwner != null) {
                PosixFiles.setOwner(bytes, newOwner);
            } else if (newGroup != null) {
                PosixFiles.setGroup(bytes, newGroup);
            }
        } catch (IOException e) {
            changeFailed(operand.bytes(), facts, e);
            return;
        }
        told(operand.bytes(), facts);
    }

    /** The change of a file held, told as path. */
    private void changeHeld(byte[] path, PosixTarget held) {
        PosixFacts facts = held.facts();
        if (!fromMatches(facts)) {
            toldRetained(path, facts);
            return;
        }
        try {
            held.setOwnerIds(uid, gid);
        } catch (IOException e) {
            changeFailed(path, facts, e);
            return;
        }
        told(path, facts);
    }

    /** The change of an entry of a walk that changes nothing itself, on the file listed. */
    private void changeEntry(byte[] path, PosixEntry entry) {
        PosixFacts facts = entry.facts();
        if (!fromMatches(facts)) {
            toldRetained(path, facts);
            return;
        }
        try {
            entry.setOwnerIds(uid, gid);
        } catch (IOException e) {
            changeFailed(path, facts, e);
            return;
        }
        told(path, facts);
    }

    /**
     * {@link #changeEntry(byte[], PosixEntry)} of an entry of a walk, its path made only for a
     * line: a tree of any depth is changed without a path a level.
     */
    private void changeEntry(Tree.Shown shown, PosixEntry entry) {
        PosixFacts facts = entry.facts();
        if (!fromMatches(facts)) {
            if (verbose) {
                toldRetained(shown.bytesOf(entry), facts);
            }
            return;
        }
        try {
            entry.setOwnerIds(uid, gid);
        } catch (IOException e) {
            changeFailed(shown.bytesOf(entry), facts, e);
            return;
        }
        if (changes || verbose) {
            told(shown.bytesOf(entry), facts);
        }
    }

    private void changeFailed(byte[] path, PosixFacts facts, IOException e) {
        // GNU's words follow the uid asked for, not the spec's form.
        lines.fail("changing " + (uid != -1 ? "ownership" : "group") + " of ", path, e);
        failedLine(path, facts);
    }

    /** -v's line for a change that failed; facts: what was there, or null. */
    private void failedLine(byte[] path, PosixFacts facts) {
        if (!verbose) {
            return;
        }
        String wanted = wanted();
        String before = facts == null || wanted.isEmpty() ? null
                : spec(shownUser != null ? facts.owner().getName() : null,
                        group != null ? facts.group().getName() : null);
        lines.told("failed to change " + what() + " of ", GnuLines.name(path),
                before != null ? " from " + before + " to " + wanted
                        : wanted.isEmpty() ? "" : " to " + wanted);
    }

    /** -v's line for a file left as it was: GNU's names its owner and group as they are. */
    private void toldRetained(byte[] path, PosixFacts facts) {
        if (verbose) {
            String old = spec(shownUser != null ? facts.owner().getName() : null,
                    group != null ? facts.group().getName() : null);
            lines.told(what() + " of ", GnuLines.name(path), wanted().isEmpty() ? " retained"
                    : " retained as " + old);
        }
    }

    /** The lines of -c and -v after a change of a file whose facts were those before. */
    private void told(byte[] path, PosixFacts facts) {
        if (!changes && !verbose) {
            return;
        }
        boolean changed = uid != -1 && facts.uid() != uid || gid != -1 && facts.gid() != gid;
        if (changed) {
            lines.told("changed " + what() + " of ", GnuLines.name(path), " from "
                    + spec(shownUser != null ? facts.owner().getName() : null,
                            group != null ? facts.group().getName() : null)
                    + " to " + wanted());
        } else {
            toldRetained(path, facts);
        }
    }

    /** The lines of -R for each entry the walk tells of, and the changes of a walk of its own. */
    private final class RecursiveLines implements Tree.Visitor {
        private final Operand operand;
        private final String preserveRoot;
        /** Whether the walk leaves every change to this visitor. */
        private final boolean changing;

        RecursiveLines(Operand operand, String preserveRoot, boolean changing) {
            this.operand = operand;
            this.preserveRoot = preserveRoot;
            this.changing = changing;
        }

        @Override
        public void visit(Tree.Shown shown, PosixEntry entry, boolean top,
                IOException failure) {
            if (entry == null) {
                // A start that cannot be read: its own change tells why.
                applyOne(operand);
            } else if (failure != null) {
                changeFailed(shown.bytesOf(entry), entry.facts(), failure);
            } else if (!changing) {
                if (changes || verbose) {
                    told(shown.bytesOf(entry), entry.facts());
                }
            } else if (entry.facts().isSymbolicLink() && (dereference || traversal == 'L')) {
                followed(shown, entry);
            } else {
                changeEntry(shown, entry);
            }
        }

        /** A link in the tree, followed: -L enters a directory it reaches. */
        private void followed(Tree.Shown shown, PosixEntry link) {
            byte[] path = shown.bytesOf(link);
            try (PosixTarget held = hold(null, path, link)) {
                if (held == null) {
                    return;
                }
                boolean enter = traversal == 'L' && held.facts().isDirectory()
                        && !shown.isAncestor(held.facts());
                if (enter) {
                    Tree.walk(Tree.Start.nested(shown, link, held), null, true, this, lines,
                            preserveRoot);
                } else if (dereference) {
                    changeHeld(path, held);
                } else {
                    changeEntry(path, link);
                }
            }
        }
    }

    /** "group" where only a group is shown, as GNU's lines say; else "ownership". */
    private String what() {
        return shownUser == null && shownGroup != null && !shownGroup.isEmpty() ? "group"
                : "ownership";
    }

    /** The group database's name of a decimal gid, or the gid where it has none. */
    static String groupName(String gid) {
        try {
            return PosixFiles.lookupGroup(gid).getName();
        } catch (UserPrincipalNotFoundException e) {
            return gid;
        }
    }

    /** The new owner and group as given, in the form chown and chgrp tell them. */
    private String wanted() {
        return spec(shownUser, shownGroup);
    }

    /**
     * The decimal id the user (or group) database gives a name's exact bytes (or the id
     * itself, for decimal digits), or null when it knows none.
     */
    static String idOf(byte[] name, boolean group) {
        try {
            int id = group ? PosixFiles.lookupGroup(name).gid() : PosixFiles.lookupUser(name).uid();
            return Integer.toUnsignedString(id);
        } catch (UserPrincipalNotFoundException e) {
            return null;
        }
    }

    /** Where the byte c is first in bytes, or -1. */
    static int indexOf(byte[] bytes, char c) {
        for (int i = 0; i < bytes.length; i++) {
            if (bytes[i] == c) {
                return i;
            }
        }
        return -1;
    }

    /** A name's bytes as the lines show them: decoded in the locale's character set. */
    static String text(byte[] name) {
        return new String(name, CodeSet.ofVm());
    }

    private static String spec(String shownUser, String group) {
        if (shownUser == null) {
            return group != null ? group : "";
        }
        return group != null ? shownUser + ":" + group : shownUser;
    }

    /** chown '' and chgrp '': each path's change time, through a link followed. */
    static void check(String command, List<Operand> paths, CommandArguments args,
            Reporter reporter) {
        new OwnerChange(command, null, null, command.equals("chgrp") ? null : "", null, args)
                .apply(paths, args, reporter);
    }
}
