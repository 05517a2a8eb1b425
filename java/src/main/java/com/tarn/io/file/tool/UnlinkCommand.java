package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;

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
        if (reporter.refuses(path)) {
            return reporter.status();
        }
        try {
            UnixOrvane.symlinkDelete(path.path());
        } catch (OrvaneIOException e) {
            reporter.fail(path, e);
        }
        return reporter.status();
    }
}
