package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFiles;
import java.io.IOException;

/** {@code unlink PATH}: removes one directory entry. */
final class UnlinkCommand implements Command {
    @Override
    public String name() {
        return "unlink";
    }

    @Override
    public String synopsis() {
        return "unlink PATH";
    }

    @Override
    public String summary() {
        return "remove a symbolic link (never its target) or a file";
    }

    @Override
    public String help() {
        return "Removes the entry PATH: a symbolic link itself, never the file it names, or any\n"
                + "other file but a directory. Only one PATH is taken.\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        Operand path = args.operands(name(), 1, 1, "PATH").get(0);
        unlinkExactly(path, reporter);
        return reporter.status();
    }

    /**
     * Removes the entry by its operand's exact bytes, in one unlink(2), which refuses a
     * directory (EISDIR).
     */
    static void unlinkExactly(Operand path, Reporter reporter) {
        try {
            if (path.isEmpty()) {
                throw new SystemError("ENOENT");
            }
            PosixFiles.unlink(path.pathBytes());
        } catch (IOException e) {
            reporter.failLine("unlink: cannot unlink ", GnuText.quoted(path.bytes()), ": "
                    + GnuText.of(e));
        }
    }
}
