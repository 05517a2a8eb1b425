package com.tarn.io.file.tool;

import com.tarn.io.file.InodeFlag;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Collections;
import java.util.List;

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
        List<String> files = operands.isEmpty() ? Collections.singletonList(".")
                : MetaTool.texts(operands);
        for (String file : files) {
            try {
                if (!args.has(DIRECTORY) && PosixFiles.facts(Paths.get(file)).isDirectory()) {
                    for (PosixEntry entry : PosixFiles.list(Paths.get(file))) {
                        String name = new String(entry.name(), java.nio.charset.StandardCharsets.UTF_8);
                        if (!name.startsWith(".")) {
                            show(entry.path(), file + "/" + name, reporter);
                        }
                    }
                } else {
                    show(Paths.get(file), file, reporter);
                }
            } catch (IOException e) {
                reporter.fail(file, MetaTool.message(e));
            }
        }
        return reporter.status();
    }

    private static void show(Path path, String name, Reporter reporter) {
        try {
            reporter.print(InodeFlag.letters(PosixFiles.inodeFlags(path)) + " " + name + "\n");
        } catch (IOException e) {
            reporter.fail(name, MetaTool.message(e));
        }
    }

}
