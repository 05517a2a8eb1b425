package com.tarn.io.file.tool;

import com.tarn.io.file.InodeFlag;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.FileVisitResult;
import java.util.Collections;
import java.util.List;
import java.util.Set;

/** {@code lsattr [-d] [FILE...]}: the inode flags of files, as lsattr prints them. */
final class LsattrCommand implements Command {
    private static final String DIRECTORY = "-d";

    @Override
    public String name() {
        return "lsattr";
    }

    @Override
    public String synopsis() {
        return "lsattr [-d] [FILE...]";
    }

    @Override
    public String summary() {
        return "print the inode flags of files";
    }

    @Override
    public String help() {
        return "Prints the inode flags of each FILE, one letter or - for each, then its name, as\n"
                + "lsattr prints them; a directory's entries (but those whose names start with a\n"
                + "dot), without FILE those of the working directory.\n"
                + "\n"
                + "  -d  a directory itself, not its entries\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Collections.singletonList(OptionSpec.flag(DIRECTORY, "--directory"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 0, -1, "[FILE...]");
        List<Operand> files = operands.isEmpty()
                ? Collections.singletonList(Operand.ofStored(new byte[] {'.'})) : operands;
        for (Operand file : files) {
            byte[] path = file.pathBytes();
            byte[] shown = file.bytes();
            PosixFacts facts;
            try {
                facts = PosixFiles.facts(path);
            } catch (IOException e) {
                reporter.failPrefixed("lsattr: " + MetaTool.text(e) + " while trying to stat ",
                        file);
                continue;
            }
            if (args.has(DIRECTORY) || !facts.isDirectory()) {
                show(null, path, shown, reporter);
                continue;
            }
            try {
                // The entries by their names in the directory's descriptor, never through a
                // link, as a walk one deep hands them over.
                PosixFiles.walk(path, 1, entry -> {
                    byte[] name = entry.name();
                    if (entry.depth() == 1 && name.length > 0 && name[0] != '.') {
                        show(entry, null, MetaTool.concat(MetaTool.concat(shown,
                                new byte[] {'/'}), name), reporter);
                    }
                    return FileVisitResult.CONTINUE;
                });
            } catch (IOException e) {
                reporter.failPrefixed("lsattr: " + MetaTool.text(e) + " While reading ", file);
            }
        }
        return reporter.status();
    }

    /** One file's line, or lsattr's error line for it. */
    private static void show(PosixEntry entry, byte[] path, byte[] shown, Reporter reporter) {
        Set<InodeFlag> flags;
        try {
            flags = entry != null ? entry.inodeFlags() : PosixFiles.inodeFlags(path);
        } catch (IOException e) {
            reporter.failPrefixed("lsattr: " + MetaTool.text(e) + " While reading flags on ",
                    MetaTool.bytes(shown), MetaTool.detail(e));
            return;
        }
        reporter.print(MetaTool.bytes(MetaTool.concat(MetaTool.bytes(InodeFlag.letters(flags)
                + " "), shown)), "\n");
    }
}
