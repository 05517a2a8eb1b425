package com.tarn.io.file;

/** setcap's text in, getcap's text out. */
final class CapText {
    private CapText() {}

    private static IllegalArgumentException malformed(String text, int at, String why) {
        return new IllegalArgumentException("malformed capability text \"" + text + "\" at "
                + (at + 1) + ": " + why);
    }

    /** Reads the clauses of text, each applied in order to the flags of every capability. */
    static FileCapabilities parse(String text) {
        int[] flags = new int[FileCapabilities.knownCount()];
        int at = 0;
        int length = text.length();
        while (true) {
            while (at < length && Character.isWhitespace(text.charAt(at))) {
                at++;
            }
            if (at == length) {
                return FileCapabilities.ofFlags(flags);
            }
            at = clause(text, at, flags);
        }
    }

    private static boolean nameChar(char c) {
        return Character.isLetterOrDigit(c) || c == '_';
    }

    /** One clause from at: its list, then its operations; returns where it ends. */
    private static int clause(String text, int at, int[] flags) {
        boolean[] listed = new boolean[flags.length];
        boolean hasList = at < text.length() && nameChar(text.charAt(at));
        if (hasList) {
            while (true) {
                int end = at;
                while (end < text.length() && nameChar(text.charAt(end))) {
                    end++;
                }
                String name = text.substring(at, end);
                if (name.equalsIgnoreCase("all")) {
                    java.util.Arrays.fill(listed, true);
                } else {
                    int n;
                    try {
                        n = FileCapabilities.number(name);
                    } catch (IllegalArgumentException unknown) {
                        throw malformed(text, at, "unknown capability \"" + name + "\"");
                    }
                    if (n >= listed.length) {
                        throw malformed(text, at, "unknown capability \"" + name + "\"");
                    }
                    listed[n] = true;
                }
                at = end;
                if (at >= text.length() || text.charAt(at) != ',') {
                    break;
                }
                at++;
            }
        } else {
            java.util.Arrays.fill(listed, true);
        }
        return operations(text, at, flags, listed, hasList);
    }

    private static int operations(String text, int at, int[] flags, boolean[] listed,
            boolean hasList) {
        if (at >= text.length() || "=+-".indexOf(text.charAt(at)) < 0) {
            throw malformed(text, at, "an operator (=, + or -) expected");
        }
        if (!hasList && text.charAt(at) != '=') {
            throw malformed(text, at, "+ and - need a list of capabilities");
        }
        boolean first = true;
        while (at < text.length() && "=+-".indexOf(text.charAt(at)) >= 0) {
            char op = text.charAt(at++);
            if (op == '=' && !first) {
                throw malformed(text, at - 1, "= only as the first operator");
            }
            int set = 0;
            while (at < text.length() && !Character.isWhitespace(text.charAt(at))
                    && "=+-".indexOf(text.charAt(at)) < 0) {
                int flag = FileCapabilities.flagOfLetter(text.charAt(at));
                if (flag == 0) {
                    throw malformed(text, at, "'" + text.charAt(at) + "' is no flag (e, i, p)");
                }
                set |= flag;
                at++;
            }
            if (set == 0 && op != '=') {
                throw malformed(text, at, "flags (e, i, p) expected");
            }
            for (int n = 0; n < flags.length; n++) {
                if (listed[n]) {
                    flags[n] = op == '=' ? set : op == '+' ? flags[n] | set : flags[n] & ~set;
                }
            }
            first = false;
        }
        if (at < text.length() && !Character.isWhitespace(text.charAt(at))) {
            throw malformed(text, at, "a space expected");
        }
        return at;
    }

    /**
     * The text getcap prints: the most common state of the first count capabilities as the
     * base ("=" with its flags), then each other state with the capabilities in it.
     */
    static String format(FileCapabilities caps, int count) {
        int[] histogram = new int[8];
        for (int n = 0; n < count; n++) {
            histogram[caps.flagsOf(n)]++;
        }
        int base = 7;
        for (int t = 6; t >= 0; t--) {
            if (histogram[t] >= histogram[base]) {
                base = t;
            }
        }
        StringBuilder text = new StringBuilder("=").append(FileCapabilities.flagLetters(base));
        int start = 0;
        for (int t = 7; t >= 0; t--) {
            if (t == base || histogram[t] == 0) {
                continue;
            }
            text.append(' ');
            for (int n = 0; n < count; n++) {
                if (caps.flagsOf(n) == t) {
                    text.append(FileCapabilities.name(n)).append(',');
                }
            }
            text.setLength(text.length() - 1);
            int raised = t & ~base;
            if (raised != 0) {
                char op = '+';
                // "= a,b+ep" is written "a,b=ep", the same and shorter.
                if (start == 0 && text.charAt(0) == '=' && text.charAt(1) == ' ') {
                    start = 2;
                    op = '=';
                }
                text.append(op).append(FileCapabilities.flagLetters(raised));
            }
            int lowered = ~t & base;
            if (lowered != 0) {
                text.append('-').append(FileCapabilities.flagLetters(lowered));
            }
        }
        return text.substring(start);
    }
}
