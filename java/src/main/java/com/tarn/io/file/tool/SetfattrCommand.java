package com.tarn.io.file.tool;

import com.tarn.io.file.PosixFiles;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Base64;
import java.util.List;

/** {@code setfattr -n NAME [-v VALUE] | -x NAME FILE...}: sets or removes an attribute. */
final class SetfattrCommand implements Command {
    private static final String NAME = "-n";
    private static final String VALUE = "-v";
    private static final String REMOVE = "-x";

    @Override
    public String name() {
        return "setfattr";
    }

    @Override
    public String synopsis() {
        return "setfattr -n NAME [-v VALUE] | -x NAME FILE...";
    }

    @Override
    public String summary() {
        return "set or remove an extended attribute of files";
    }

    @Override
    public String help() {
        return "Sets the extended attribute NAME of each FILE to VALUE (empty without -v), or\n"
                + "removes it. VALUE is text, text in double quotes with backslash escapes, hex\n"
                + "after 0x, or base64 after 0s. A final symbolic link is not followed.\n"
                + "\n"
                + "  -n, --name NAME    the attribute to set\n"
                + "  -v, --value VALUE  its value\n"
                + "  -x, --remove NAME  the attribute to remove\n";
    }

    @Override
    public List<OptionSpec> optionSpecs() {
        return Arrays.asList(OptionSpec.withValue(NAME, "--name"),
                OptionSpec.withValue(VALUE, "--value"), OptionSpec.withValue(REMOVE, "--remove"));
    }

    @Override
    public int run(CommandArguments args, Reporter reporter) throws UsageException {
        List<Operand> operands = args.operands(name(), 1, -1, "FILE...");
        String name = args.value(NAME);
        String removed = args.value(REMOVE);
        if ((name == null) == (removed == null)) {
            throw new UsageException(name(), "one of -n NAME or -x NAME is needed");
        }
        byte[] value;
        try {
            value = args.has(VALUE) ? decoded(args.value(VALUE)) : new byte[0];
        } catch (IllegalArgumentException e) {
            throw new UsageException(name(), "bad value \"" + args.value(VALUE) + "\": "
                    + e.getMessage());
        }
        for (Operand operand : operands) {
            try {
                byte[] path = MetaTool.followed(operand.pathBytes());
                if (removed != null) {
                    PosixFiles.removeXattr(path, removed);
                } else {
                    PosixFiles.setXattr(path, name, value);
                }
            } catch (IOException e) {
                // setfattr's line: setfattr: NAME: REASON, the name quoted as getfattr does.
                reporter.failPrefixed("setfattr: ", MetaTool.bytes(MetaTool.attrQuoted(
                        operand.bytes())), ": " + (GetfattrCommand.noAttribute(e)
                                ? "No such attribute" : MetaTool.text(e) + MetaTool.detail(e)));
            }
        }
        return reporter.status();
    }

    /** setfattr's value forms: 0x hex, 0s base64, "quoted" with escapes, else the text. */
    static byte[] decoded(String text) {
        if (text.startsWith("0x") || text.startsWith("0X")) {
            String hex = text.substring(2);
            if (hex.length() % 2 != 0 || !hex.matches("[0-9a-fA-F]*")) {
                throw new IllegalArgumentException("not hex digits in pairs");
            }
            byte[] bytes = new byte[hex.length() / 2];
            for (int i = 0; i < bytes.length; i++) {
                bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
            }
            return bytes;
        }
        if (text.startsWith("0s") || text.startsWith("0S")) {
            return Base64.getDecoder().decode(text.substring(2));
        }
        if (text.length() >= 2 && text.startsWith("\"") && text.endsWith("\"")) {
            return unquoted(text.substring(1, text.length() - 1));
        }
        return text.getBytes(StandardCharsets.UTF_8);
    }

    private static byte[] unquoted(String text) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        for (int i = 0; i < bytes.length; i++) {
            if (bytes[i] != '\\' || i + 1 >= bytes.length) {
                out.write(bytes[i]);
                continue;
            }
            int end = i + 1;
            while (end < bytes.length && end < i + 4 && bytes[end] >= '0' && bytes[end] <= '7') {
                end++;
            }
            if (end > i + 1) {
                out.write(Integer.parseInt(new String(bytes, i + 1, end - i - 1,
                        StandardCharsets.US_ASCII), 8));
                i = end - 1;
            } else {
                out.write(bytes[++i]);
            }
        }
        return out.toByteArray();
    }
}
