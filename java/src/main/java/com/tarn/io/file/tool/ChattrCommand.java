package com.tarn.io.file.tool;

import com.tarn.io.file.InodeFlag;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.List;
import java.util.Set;

/** {@code chattr [+-=]FLAGS... FILE...}: changes inode flags as chattr does. */
final class ChattrCommand implements Command {
    /** The letters chattr takes; the others lsattr shows are the file system's. */
    private static final String TAKEN = "aAcCdDeFijmPsStTux";

    @Override
    public String name() {
        return "chattr";
    }

    @Override
    public String synopsis() {
        return "chattr [+-=]FLAGS... FILE...";
    }

    @Override
    public String summary() {
        return "change the inode flags of files";
    }

    @Override
    public String help() {
        return "Adds (+), removes (-) or sets (=) the inode flags of each FILE, by the letters\n"
                + "lsattr shows (" + TAKEN + "). A flag the file system does not keep is\n"
                + "refused, naming it, and the file is left as it was.\n";
    }

    @Override
    public boolean isDashOperand(String arg) {
        return arg.length() > 1 && arg.charAt(0) == '-' && TAKEN.indexOf(arg.charAt(1)) >= 0;
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<String> changes = new ArrayList<>(args.dashOperands());
        List<Operand> files = new ArrayList<>();
        for (Operand operand : args.operands()) {
            String text = operand.text();
            if (files.isEmpty() && !text.isEmpty() && "+=".indexOf(text.charAt(0)) >= 0) {
                changes.add(text);
            } else {
                files.add(operand);
            }
        }
        if (changes.isEmpty()) {
            throw new UsageException(name(), "Must use =, - or +");
        }
        if (files.isEmpty()) {
            throw new UsageException(name(), "missing FILE");
        }
        for (String change : changes) {
            for (int i = 1; i < change.length(); i++) {
                if (TAKEN.indexOf(change.charAt(i)) < 0) {
                    throw new UsageException(name(), "invalid flag '" + change.charAt(i)
                            + "' in \"" + change + "\"");
                }
            }
        }
        for (Operand file : files) {
            byte[] path = file.pathBytes();
            Set<InodeFlag> old;
            try {
                old = PosixFiles.inodeFlags(path);
            } catch (IOException e) {
                reporter.failPrefixed("chattr: " + MetaTool.text(e) + (MetaTool.missing(e)
                        ? " while trying to stat " : " while reading flags on "), file,
                        MetaTool.detail(e));
                continue;
            }
            try {
                PosixFiles.setInodeFlags(path, changed(old, changes));
            } catch (IOException e) {
                reporter.failPrefixed("chattr: " + MetaTool.text(e) + " while setting flags on ",
                        file, MetaTool.detail(e));
            }
        }
        return reporter.status();
    }

    private static Set<InodeFlag> changed(Set<InodeFlag> old, List<String> changes) {
        Set<InodeFlag> flags = EnumSet.noneOf(InodeFlag.class);
        flags.addAll(old);
        for (String change : changes) {
            Set<InodeFlag> named = EnumSet.noneOf(InodeFlag.class);
            for (int i = 1; i < change.length(); i++) {
                named.add(InodeFlag.ofLetter(change.charAt(i)));
            }
            if (change.charAt(0) == '+') {
                flags.addAll(named);
            } else if (change.charAt(0) == '-') {
                flags.removeAll(named);
            } else {
                // = sets the flags chattr takes; the file system's own stay as they are.
                for (InodeFlag flag : InodeFlag.values()) {
                    if (TAKEN.indexOf(flag.letter()) >= 0) {
                        flags.remove(flag);
                    }
                }
                flags.addAll(named);
            }
        }
        return flags;
    }
}
