package com.tarn.io.file.tool;

import com.tarn.io.file.MountEntry;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.List;

/** {@code mounts}: the mounted directories, one a line. */
final class MountsCommand implements Command {
    /** The table that the library reads; named in the error line when it gives nothing. */
    static final String MOUNT_TABLE = "/proc/self/mountinfo";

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
                + "character in a name (a newline) shows as ?, as df shows it; other bytes are\n"
                + "written as they are.\n";
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        args.operands(name(), 0, 0, "no operand");
        List<MountEntry> mounts = mountedDirectories(reporter);
        if (mounts != null) {
            for (MountEntry mount : mounts) {
                reporter.write(DfTable.shown(mount.directoryBytes()));
                reporter.print("\n");
            }
        }
        return reporter.status();
    }

    /** The mount table's entries, or null after reporting why there are none. */
    static List<MountEntry> mountedDirectories(Reporter reporter) {
        try {
            List<MountEntry> mounts = PosixFiles.mounts();
            if (mounts.isEmpty()) {
                reporter.fail(MOUNT_TABLE, "the mount table is empty");
                return null;
            }
            return mounts;
        } catch (IOException e) {
            reporter.fail(MOUNT_TABLE, e);
            return null;
        }
    }
}
