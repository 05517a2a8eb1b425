package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A MODE of {@code chmod}: an octal number, which sets all twelve mode bits ({@code 750} clears
 * the set-id and sticky bits), or a comma-separated list of symbolic clauses, applied from left
 * to right.
 *
 * <p>A clause is {@code [ugoa]*} followed by one or more actions, each an operator {@code +},
 * {@code -} or {@code =} with either letters of {@code rwxst} or one of {@code ugo} to copy
 * that class's permissions. No class letter means {@code a}; unlike chmod, the umask is not
 * consulted then. {@code s} affects the owner's and the group's set-id bit, {@code t} the
 * sticky bit, each only where the clause's classes include the bit's class (the owner for
 * set-uid, the group for set-gid, others for sticky). {@code =} clears the classes' bits,
 * special bits included, before setting the given ones. {@code X} is not taken: the library
 * cannot tell a directory.
 */
final class ModeExpression {
    private static final int WHO_USER = 04700;
    private static final int WHO_GROUP = 02070;
    private static final int WHO_OTHERS = 01007;
    private static final int WHO_ALL = 07777;

    private final Integer absolute;
    private final List<Action> actions;

    private ModeExpression(Integer absolute, List<Action> actions) {
        this.absolute = absolute;
        this.actions = actions;
    }

    /**
     * @throws IllegalArgumentException when the text is no mode; the message tells why
     */
    static ModeExpression parse(String text) {
        if (!text.isEmpty() && text.chars().allMatch(c -> c >= '0' && c <= '7')) {
            int value = 0;
            for (int i = 0; i < text.length(); i++) {
                value = value * 8 + (text.charAt(i) - '0');
                if (value > ModeFormat.ALL) {
                    throw new IllegalArgumentException("octal mode above 7777");
                }
            }
            return new ModeExpression(value, Collections.<Action>emptyList());
        }
        List<Action> actions = new ArrayList<>();
        for (String clause : text.split(",", -1)) {
            parseClause(clause, actions);
        }
        return new ModeExpression(null, actions);
    }

    /** The mode that this expression makes of {@code mode}. */
    int apply(int mode) {
        if (absolute != null) {
            return absolute;
        }
        for (Action action : actions) {
            mode = action.apply(mode);
        }
        return mode;
    }

    private static void parseClause(String clause, List<Action> actions) {
        int i = 0;
        int who = 0;
        for (; i < clause.length() && "ugoa".indexOf(clause.charAt(i)) >= 0; i++) {
            who |= whoMask(clause.charAt(i));
        }
        if (who == 0) {
            who = WHO_ALL;
        }
        if (i == clause.length()) {
            throw new IllegalArgumentException(clause.isEmpty()
                    ? "empty clause" : "clause '" + clause + "' has no +, - or =");
        }
        while (i < clause.length()) {
            char op = clause.charAt(i++);
            if ("+-=".indexOf(op) < 0) {
                throw new IllegalArgumentException("'" + op + "' in '" + clause
                        + "' is no operator (+, - or =)");
            }
            int start = i;
            while (i < clause.length() && "+-=".indexOf(clause.charAt(i)) < 0) {
                i++;
            }
            actions.add(new Action(who, op, clause.substring(start, i)));
        }
    }

    private static int whoMask(char c) {
        switch (c) {
            case 'u':
                return WHO_USER;
            case 'g':
                return WHO_GROUP;
            case 'o':
                return WHO_OTHERS;
            default:
                return WHO_ALL;
        }
    }

    /** One operator with its permissions, for the classes of its clause. */
    private static final class Action {
        private final int who;
        private final char op;
        private final int bits;
        private final int copyShift;

        Action(int who, char op, String perms) {
            this.who = who;
            this.op = op;
            if (perms.length() == 1 && "ugo".indexOf(perms.charAt(0)) >= 0) {
                this.bits = 0;
                this.copyShift = perms.charAt(0) == 'u' ? 6 : perms.charAt(0) == 'g' ? 3 : 0;
                return;
            }
            int value = 0;
            for (char c : perms.toCharArray()) {
                value |= permBits(c);
            }
            this.bits = value;
            this.copyShift = -1;
        }

        int apply(int mode) {
            int value = copyShift < 0 ? bits : (mode >> copyShift & 7) * 0111;
            value &= who;
            switch (op) {
                case '+':
                    return mode | value;
                case '-':
                    return mode & ~value;
                default:
                    return (mode & ~who) | value;
            }
        }

        private static int permBits(char c) {
            switch (c) {
                case 'r':
                    return 0444;
                case 'w':
                    return 0222;
                case 'x':
                    return 0111;
                case 's':
                    return ModeFormat.SET_UID | ModeFormat.SET_GID;
                case 't':
                    return ModeFormat.STICKY;
                case 'X':
                    throw new IllegalArgumentException(
                            "'X' is not supported: the library cannot tell a directory");
                default:
                    throw new IllegalArgumentException("'" + c + "' is no permission (r, w, x, s, t)"
                            + " nor a class to copy (u, g, o)");
            }
        }
    }
}
