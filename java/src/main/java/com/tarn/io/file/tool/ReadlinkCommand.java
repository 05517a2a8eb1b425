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
        for (Operand path : args.operands(name(), 1, -1, "PATH...")) {
            if (reporter.refuses(path)) {
                continue;
            }
            try {
                Operand text = linkText(path, reporter);
                if (text != null) {
                    reporter.println(text);
                }
            } catch (OrvaneIOException e) {
                reporter.fail(path, e);
            }
        }
        return reporter.status();
    }

    /**
     * The text of the link, or null after reporting that the library could not give its bytes
     * (a text that is not valid in the locale's code set), which would print another text.
     */
    static Operand linkText(Operand link, Reporter reporter) throws OrvaneIOException {
        Operand text = Operand.ofLinkText(UnixOrvane.getSymLinkValue(link.path()), link.path());
        if (!text.exact()) {
            reporter.fail(link, "cannot print the link's text: it is not valid in the locale's"
                    + " character set");
            return null;
        }
        return text;
    }
}
