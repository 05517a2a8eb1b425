package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;

/** {@code readlink PATH...}: prints the text of each symbolic link. */
final class ReadlinkCommand implements Command {
    @Override
    public String name() {
        return "readlink";
    }

    @Override
    public String synopsis() {
        return "readlink PATH...";
    }

    @Override
    public String summary() {
        return "print the text of each symbolic link";
    }

    @Override
    public String help() {
        return "Prints the text stored in each symbolic link PATH, one a line, exactly as stored:\n"
                + "relative texts stay relative and a missing target does not matter. A PATH that\n"
                + "is no symbolic link is an error (EINVAL).\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        for (String path : args.operands(name(), 1, -1, "PATH...")) {
            try {
                reporter.println(UnixOrvane.getSymLinkValue(path));
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }
}
