package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;

/** {@code mounts}: the mounted directories, one a line. */
final class MountsCommand implements Command {
    /** The table that the library reads; named in the error line when it gives nothing. */
    static final String MOUNT_TABLE = "/etc/mtab";

    @Override
    public String name() {
        return "mounts";
    }

    @Override
    public String synopsis() {
        return "mounts";
    }

    @Override
    public String summary() {
        return "list the mounted directories";
    }

    @Override
    public String help() {
        return "Prints the directory of every entry of the mount table " + MOUNT_TABLE + ", one a\n"
                + "line, in the table's order; a directory mounted twice is printed twice. A control\n"
                + "character in a name (a newline) shows as ?, as df shows it.\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        args.operands(name(), 0, 0, "no operand");
        String[] mounts = mountedDirectories(reporter);
        if (mounts != null) {
            for (String mount : mounts) {
                reporter.println(DfTable.shown(mount));
            }
        }
        return reporter.status();
    }

    /** The mounted directories, or null after reporting why there are none. */
    static String[] mountedDirectories(Reporter reporter) {
        try {
            String[] mounts = UnixOrvane.getMountedFileSystems();
            if (mounts == null) {
                reporter.fail(MOUNT_TABLE, "the mount table cannot be read or is empty");
            }
            return mounts;
        } catch (OrvaneIOException e) {
            reporter.fail(MOUNT_TABLE, e);
            return null;
        }
    }
}
