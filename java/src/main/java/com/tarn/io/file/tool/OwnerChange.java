package com.tarn.io.file.tool;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import com.tarn.io.file.PosixGroup;
import com.tarn.io.file.PosixUser;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.nio.file.attribute.UserPrincipalNotFoundException;
import java.security.Principal;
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
    /** The id that chown(2) takes as "leave it", which chgrp takes as a no-op too. */
    static final String UNCHANGED_ID = "4294967295";

    static final String OPTIONS_HELP =
            "  -c, --changes         tell each change made\n"
            + "  -f, --silent, --quiet leave out most error lines (the exit status tells)\n"
            + "  -v, --verbose         tell each path, changed or not\n"
            + "  -h, --no-dereference  change a symbolic link itself (what the tool always does)\n"
            + "  --reference=RFILE     RFILE's owner and group (its target's, for a link)\n"
            + "  -R, --recursive       each directory's tree too (a directory after its\n"
            + "                        entries); links below a PATH change themselves\n"
            + "  --no-preserve-root    allow -R on / (refused by default)\n"
            + "  --dereference, -H, -L are refused: the tool never follows a symbolic link\n";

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
        this(command, user, group, user != null ? user : command.equals("chgrp") ? null : "",
                group, args);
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
    }

    static List<OptionSpec> optionSpecs() {
        return Arrays.asList(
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
                OptionSpec.flag(ChmodCommand.NO_PRESERVE_ROOT));
    }

    /** Refuses the options that would follow links. */
    static void refuseFollowing(String command, CommandArguments args) throws UsageException {
        for (String option : new String[] {DEREFERENCE, FOLLOW_OPERAND, FOLLOW_ALL}) {
            if (args.has(option)) {
                throw new UsageException(command, "option '" + option + "' is not supported:"
                        + " the tool never follows a symbolic link (it works as with -h)");
            }
        }
    }

    /**
     * RFILE's owner and group, {@code [user, group]}, by name (by id where the system has no
     * name), or null after reporting why they cannot be read.
     */
    static String[] reference(String command, String reference, Reporter reporter) {
        try {
            Object user = Files.getAttribute(Paths.get(reference), "posix:owner");
            Object group = Files.getAttribute(Paths.get(reference), "posix:group");
            return new String[] {((Principal) user).getName(), ((Principal) group).getName()};
        } catch (IOException | IllegalArgumentException | UnsupportedOperationException e) {
            reporter.fail(command, "failed to get attributes of " + Quote.of(reference) + ": "
                    + (e.getMessage() != null ? e.getMessage() : e.toString()));
            return null;
        }
    }

    /**
     * Applies the change to each path, with -R to its tree; failures are reported and the
     * others still done.
     */
    void apply(List<Operand> operands, CommandArguments args, Reporter reporter) {
        String preserveRoot = ChmodCommand.preservesRoot(args) ? command : null;
        for (Operand operand : args.names(operands, reporter)) {
            if (!resolveIds(reporter)) {
                continue;
            }
            if (!args.has(ChmodCommand.RECURSIVE)) {
                applyOne(operand, reporter);
            } else {
                // A directory after its entries, as GNU's commands change it: the start is
                // told of, and compared with / for --preserve-root, before any change.
                PosixChange change = PosixChange.owner(uid, gid);
                Tree.walk(operand, changes || verbose ? change.visitingEveryEntry() : change,
                        true, new RecursiveLines(operand, reporter), reporter, silent,
                        preserveRoot);
            }
        }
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
            reporter.fail(command, "invalid " + (user != null && uid == -1 ? "user" : "group")
                    + ": " + Quote.of(e.getName()));
            return false;
        }
    }

    /**
     * The change of a path by the exact bytes of its operand: one status read before, one
     * {@code lchown} of owner and group together; error lines name the bytes.
     */
    private void applyOne(Operand operand, Reporter reporter) {
        byte[] bytes = operand.pathBytes();
        PosixFacts facts;
        try {
            facts = PosixFiles.facts(bytes);
        } catch (IOException | IllegalArgumentException e) {
            failExactly(reporter, operand, ErrorMessage.of(e));
            return;
        }
        try {
            // One lchown, whichever of the two changes.
            if (newOwner != null && newGroup != null) {
                PosixFiles.setOwnerAndGroup(bytes, newOwner, newGroup);
            } else if (newOwner != null) {
                PosixFiles.setOwner(bytes, newOwner);
            } else {
                PosixFiles.setGroup(bytes, newGroup);
            }
        } catch (IOException e) {
            if (verbose) {
                reporter.println("failed to change " + what() + " of " + Quote.of(operand.text())
                        + " from " + spec(shownUser != null ? facts.owner().getName() : null,
                                group != null ? facts.group().getName() : null)
                        + " to " + wanted());
            }
            failExactly(reporter, operand, ErrorMessage.of(e));
            return;
        }
        if (!changes && !verbose) {
            return;
        }
        boolean changed = uid != -1 && facts.uid() != uid || gid != -1 && facts.gid() != gid;
        String shown = Quote.of(operand.text());
        if (changed) {
            reporter.println("changed " + what() + " of " + shown + " from "
                    + spec(shownUser != null ? facts.owner().getName() : null,
                            group != null ? facts.group().getName() : null)
                    + " to " + wanted());
        } else if (verbose) {
            reporter.println(what() + " of " + shown + " retained as " + wanted());
        }
    }

    private void failExactly(Reporter reporter, Operand operand, String message) {
        if (silent) {
            reporter.failQuietly();
        } else {
            reporter.fail(operand, message);
        }
    }

    /** The lines of -R for each entry the walk tells of. */
    private final class RecursiveLines implements Tree.Visitor {
        private final Operand operand;
        private final Reporter reporter;

        RecursiveLines(Operand operand, Reporter reporter) {
            this.operand = operand;
            this.reporter = reporter;
        }

        @Override
        public void visit(Tree.Shown shown, PosixEntry entry, boolean top,
                IOException failure) {
            if (entry == null) {
                // A start that cannot be read: its own change tells why.
                applyOne(operand, reporter);
            } else {
                changed(shown, entry, failure, reporter);
            }
        }
    }

    /**
     * The lines for one entry of a walk, changed (or not, after failure) by one fchownat
     * relative to its directory, never through a link; its ids as the walk read them tell
     * whether anything changed.
     */
    private void changed(Tree.Shown shown, PosixEntry entry, IOException e, Reporter reporter) {
        PosixFacts facts = entry.facts();
        if (e != null) {
            String path = shown.of(entry);
            if (verbose) {
                String before = spec(shownUser != null ? facts.owner().getName() : null,
                        group != null ? facts.group().getName() : null);
                reporter.println("failed to change " + what() + " of " + Quote.of(path)
                        + " from " + before + " to " + wanted());
            }
            fail(reporter, path, ErrorMessage.of(e));
            return;
        }
        if (!changes && !verbose) {
            return;
        }
        String path = shown.of(entry);
        boolean changed = uid != -1 && facts.uid() != uid || gid != -1 && facts.gid() != gid;
        if (changed) {
            reporter.println("changed " + what() + " of " + Quote.of(path) + " from "
                    + spec(shownUser != null ? facts.owner().getName() : null,
                            group != null ? facts.group().getName() : null)
                    + " to " + wanted());
        } else if (!changed && verbose) {
            reporter.println(what() + " of " + Quote.of(path) + " retained as " + wanted());
        }
    }

    private String what() {
        return shownUser == null ? "group" : "ownership";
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

    private void fail(Reporter reporter, String path, String message) {
        if (silent) {
            reporter.failQuietly();
        } else {
            reporter.fail(path, message);
        }
    }

    /** Whether the path can be queried; reports it when not (chown '' still looks). */
    static void check(Iterable<Operand> paths, boolean silent, Reporter reporter) {
        for (Operand path : paths) {
            String why = null;
            try {
                PosixFiles.facts(path.pathBytes());
            } catch (IOException | IllegalArgumentException e) {
                why = ErrorMessage.of(e);
            }
            if (why != null && silent) {
                reporter.failQuietly();
            } else if (why != null) {
                reporter.fail(path, why);
            }
        }
    }
}
