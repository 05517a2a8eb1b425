package com.tarn.io.file.tool;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;
import java.util.Collection;
import java.util.Collections;
import java.util.List;

/** {@code ln TARGET LINK}: makes a symbolic link. */
final class LnCommand implements Command {
    private static final int EEXIST = 17;

    private static final String SYMBOLIC = "-s";

    @Override
    public String name() {
        return "ln";
    }

    @Override
    public String synopsis() {
        return "ln [-s] TARGET LINK";
    }

    @Override
    public String summary() {
        return "make the symbolic link LINK with the text TARGET";
    }

    @Override
    public String help() {
        return "Makes the symbolic link LINK whose text is TARGET, exactly as given; TARGET need\n"
                + "not exist. Links are always symbolic (-s is taken and changes nothing). When\n"
                + "something already stands at LINK it is left as it is and reported (EEXIST).\n";
    }

    @Override
    public Collection<String> options() {
        return Collections.singleton(SYMBOLIC);
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 2, 2, "TARGET LINK");
        // A text the library would store other bytes of is refused, as a LINK would be.
        Operand target = operands.get(0);
        Operand link = operands.get(1);
        if (reporter.refuses(target) | reporter.refuses(link)) {
            return reporter.status();
        }
        // The library returns quietly when LINK exists; tell the user as ln does.
        if (exists(link.path())) {
            reporter.fail(link, ErrorMessage.of("File exists.", EEXIST));
            return reporter.status();
        }
        try {
            UnixOrvane.createSymLink(link.path(), target.text());
        } catch (OrvaneIOException e) {
            reporter.fail(link, e);
        }
        return reporter.status();
    }

    /** Whether anything stands at the path; when that cannot be told, creating will say why. */
    private static boolean exists(String path) {
        try {
            UnixOrvane.isSymLink(path);
            return true;
        } catch (OrvaneIOException e) {
            return false;
        }
    }
}
