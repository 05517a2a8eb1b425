package com.tarn.io.file.tool;

import com.tarn.io.file.PosixException;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Base64;
import java.util.Collections;
import java.util.List;
import java.util.regex.Pattern;
import java.util.regex.PatternSyntaxException;

/** {@code getfattr -d [-m PATTERN] | -n NAME FILE...}: extended attributes, as getfattr prints. */
final class GetfattrCommand implements Command {
    private static final String DUMP = "-d";
    private static final String MATCH = "-m";
    private static final String NAME = "-n";

    @Override
    public String name() {
        return "getfattr";
    }

    @Override
    public String synopsis() {
        return "getfattr -d [-m PATTERN] | -n NAME FILE...";
    }

    @Override
    public String summary() {
        return "print the extended attributes of files";
    }

    @Override
    public String help() {
        return "Prints each FILE's extended attributes as getfattr prints them, values as text\n"
                + "in quotes where they are mostly printable, else in base64 after 0s. A final\n"
                + "symbolic link is not followed.\n"
                + "\n"
                + "  -d, --dump           the values of every attribute whose name matches\n"
                + "  -m, --match PATTERN  the names (a regular expression) -d shows, by default\n"
                + "                       ^user\\.; - for all\n"
                + "  -n, --name NAME      the value of the attribute NAME\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(OptionSpec.flag(DUMP, "--dump"),
                OptionSpec.withValue(MATCH, "--match"), OptionSpec.withValue(NAME, "--name"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 1, -1, "FILE...");
        String wanted = args.value(NAME);
        Pattern pattern;
        try {
            String text = args.has(MATCH) ? args.value(MATCH) : "^user\\.";
            pattern = Pattern.compile(text.equals("-") ? "" : text);
        } catch (PatternSyntaxException e) {
            throw new UsageException(name(), "bad pattern: " + e.getDescription());
        }
        if (wanted == null && !args.has(DUMP) && !args.has(MATCH)) {
            throw new UsageException(name(), "-d or -n NAME is needed");
        }
        boolean warned = false;
        for (Operand operand : operands) {
            if (!warned && MetaTool.absolute(operand)) {
                reporter.warn(name(), "Removing leading '/' from absolute path names");
                warned = true;
            }
            byte[] shown = operand.bytes();
            try {
                byte[] path = MetaTool.followed(operand.pathBytes());
                List<String> names = wanted != null ? Collections.singletonList(wanted)
                        : matching(PosixFiles.xattrNames(path), pattern);
                print(path, shown, names, reporter);
            } catch (IOException e) {
                fail(reporter, shown, wanted, e);
            }
        }
        return reporter.status();
    }

    /** Whether the failure is that the file has no attribute of the name (ENODATA). */
    static boolean noAttribute(IOException e) {
        return e instanceof PosixException
                && ((PosixException) e).errnoName().equals("ENODATA");
    }

    /**
     * getfattr's error lines: {@code getfattr: NAME: REASON}, and for an attribute the file
     * lacks {@code NAME: ATTRIBUTE: No such attribute}, the name quoted as it quotes it.
     */
    private static void fail(Reporter reporter, byte[] shown, String attribute, IOException e) {
        Operand name = MetaTool.bytes(MetaTool.attrQuoted(shown));
        if (attribute != null && noAttribute(e)) {
            reporter.failPrefixed(name, ": " + attribute + ": No such attribute");
        } else {
            reporter.failPrefixed("getfattr: ", name, ": " + MetaTool.text(e) + MetaTool.detail(e));
        }
    }

    private static List<String> matching(List<String> all, Pattern pattern) {
        List<String> names = new ArrayList<>();
        for (String name : all) {
            if (pattern.matcher(name).find()) {
                names.add(name);
            }
        }
        Collections.sort(names);
        return names;
    }

    private static void print(byte[] path, byte[] shown, List<String> names,
            Reporter reporter) throws IOException {
        if (names.isEmpty()) {
            return;
        }
        MetaTool.Text text = new MetaTool.Text().add("# file: ")
                .add(MetaTool.attrQuoted(MetaTool.shownName(shown))).add("\n");
        for (String name : names) {
            text.add(name + "=" + encoded(PosixFiles.getXattr(path, name)) + "\n");
        }
        text.add("\n").print(reporter);
    }

    private static boolean printable(int b) {
        return b >= 0x20 && b < 0x7f;
    }

    /** getfattr's encoding: quoted text where at most an eighth is unprintable, else base64. */
    static String encoded(byte[] value) {
        int size = value.length > 0 && value[value.length - 1] == 0 ? value.length - 1
                : value.length;
        int unprintable = 0;
        for (int i = 0; i < size; i++) {
            unprintable += printable(value[i] & 0xff) ? 0 : 1;
        }
        if (size < unprintable * 8) {
            return "0s" + Base64.getEncoder().encodeToString(value);
        }
        StringBuilder text = new StringBuilder("\"");
        for (int i = 0; i < size; i++) {
            int b = value[i] & 0xff;
            if (b == '"' || b == '\\') {
                text.append('\\').append((char) b);
            } else if (printable(b)) {
                text.append((char) b);
            } else {
                text.append(String.format("\\%03o", b));
            }
        }
        return text.append('"').toString();
    }
}
