package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A MODE of {@code chmod}, with GNU chmod's rules: an octal number, or a comma-separated list of
 * symbolic clauses applied from left to right.
 *
 * <p>An octal number sets all twelve mode bits ({@code 750} clears the set-id and sticky bits
 * of a file), except that a directory keeps its set-user-id and set-group-id bits unless the
 * number sets them or has five digits or more ({@code 00750}).
 *
 * <p>A clause is {@code [ugoa]*} followed by one or more actions, each an operator {@code +},
 * {@code -} or {@code =} with letters of {@code rwxXst}, or one of {@code ugo} to copy that
 * class's permissions, or (with no class letter) an octal number. No class letter means all
 * classes but the bits of the umask, as with chmod. {@code X} is execute for directories
 * and for files that have an execute bit already. {@code s} affects the owner's and the group's
 * set-id bit, {@code t} the sticky bit, each only where the clause's classes include the bit's
 * class (the owner for set-uid, the group for set-gid, others for sticky). {@code =} clears the
 * classes' bits, special bits included, before setting the given ones; on a directory it keeps
 * the set-id bits that it does not name.
 */
final class ModeExpression {
    private static final int ALL = ModeFormat.ALL;
    private static final int SET_IDS = ModeFormat.SET_UID | ModeFormat.SET_GID;
    private static final int EXECUTE = 0111;
    /** An octal number of fewer digits keeps a directory's set-id bits that it leaves clear. */
    private static final int DIGITS_THAT_CLEAR_SET_IDS = 5;

    private final List<Action> actions;

    private ModeExpression(List<Action> actions) {
        this.actions = actions;
    }

    /**
     * @throws IllegalArgumentException when the text is no mode; the message tells why
     */
    static ModeExpression parse(String text) {
        if (!text.isEmpty() && isOctal(text.charAt(0))) {
            int value = octal(text, 0, text.length());
            int mentioned = text.length() < DIGITS_THAT_CLEAR_SET_IDS
                    ? (value & SET_IDS) | (ALL & ~SET_IDS) : ALL;
            return new ModeExpression(Collections.singletonList(
                    new Action('=', Kind.ORDINARY, ALL, value, mentioned)));
        }
        List<Action> actions = new ArrayList<>();
        for (String clause : text.split(",", -1)) {
            parseClause(clause, actions);
        }
        return new ModeExpression(actions);
    }

    /**
     * The mode that this expression makes of {@code mode}, of a directory or not, where a
     * clause without a class letter leaves the bits of {@code umask} alone.
     */
    int apply(int mode, boolean directory, int umask) {
        for (Action action : actions) {
            mode = action.apply(mode, directory, umask);
        }
        return mode;
    }

    private static boolean isOctal(char c) {
        return c >= '0' && c <= '7';
    }

    /** The octal number of {@code text[start, end)}. */
    private static int octal(String text, int start, int end) {
        int value = 0;
        for (int i = start; i < end; i++) {
            if (!isOctal(text.charAt(i))) {
                throw new IllegalArgumentException("'" + text.charAt(i) + "' in '" + text
                        + "' is no octal digit");
            }
            value = value * 8 + (text.charAt(i) - '0');
            if (value > ALL) {
                throw new IllegalArgumentException("octal mode above 7777");
            }
        }
        return value;
    }

    private static void parseClause(String clause, List<Action> actions) {
        int i = 0;
        int who = 0;
        for (; i < clause.length() && "ugoa".indexOf(clause.charAt(i)) >= 0; i++) {
            who |= whoMask(clause.charAt(i));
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
            String perms = clause.substring(start, i);
            if (!perms.isEmpty() && isOctal(perms.charAt(0)) && i < clause.length()) {
                throw new IllegalArgumentException("an octal number after '" + op
                        + "' ends its clause, in '" + clause + "'");
            }
            actions.add(Action.of(clause, who, op, perms));
        }
    }

    private static int whoMask(char c) {
        switch (c) {
            case 'u':
                return ModeFormat.SET_UID | 0700;
            case 'g':
                return ModeFormat.SET_GID | 0070;
            case 'o':
                return ModeFormat.STICKY | 0007;
            default:
                return ALL;
        }
    }

    private enum Kind {
        /** The action's bits as they are. */
        ORDINARY,
        /** The bits of one class of the current mode, copied to every class. */
        COPY,
        /** Execute too, for a directory or a mode with any execute bit (X). */
        EXECUTE_IF_ANY
    }

    /** One operator with its permissions, for the classes of its clause. */
    private static final class Action {
        private final char op;
        private final Kind kind;
        /** The classes' bits (0: no class letter, all classes). */
        private final int who;
        private final int bits;
        /** The set-id bits that a directory loses only when this action names them. */
        private final int mentioned;

        Action(char op, Kind kind, int who, int bits, int mentioned) {
            this.op = op;
            this.kind = kind;
            this.who = who;
            this.bits = bits;
            this.mentioned = mentioned;
        }

        static Action of(String clause, int who, char op, String perms) {
            if (!perms.isEmpty() && isOctal(perms.charAt(0))) {
                if (who != 0) {
                    throw new IllegalArgumentException("an octal number after '" + op
                            + "' takes no class letter, in '" + clause + "'");
                }
                return new Action(op, Kind.ORDINARY, ALL, octal(perms, 0, perms.length()), ALL);
            }
            if (perms.length() == 1 && "ugo".indexOf(perms.charAt(0)) >= 0) {
                int shift = perms.charAt(0) == 'u' ? 6 : perms.charAt(0) == 'g' ? 3 : 0;
                return new Action(op, Kind.COPY, who, 7 << shift, mentioned(who, 7 << shift));
            }
            Kind kind = Kind.ORDINARY;
            int value = 0;
            for (char c : perms.toCharArray()) {
                if (c == 'X') {
                    kind = Kind.EXECUTE_IF_ANY;
                } else {
                    value |= permBits(c);
                }
            }
            return new Action(op, kind, who, value, mentioned(who, value));
        }

        private static int mentioned(int who, int value) {
            return who != 0 ? who & value : value;
        }

        int apply(int mode, boolean directory, int umask) {
            int omitted = (directory ? SET_IDS : 0) & ~mentioned;
            int value = bits;
            switch (kind) {
                case COPY:
                    value &= mode;
                    value = ((value & 0444) != 0 ? 0444 : 0) | ((value & 0222) != 0 ? 0222 : 0)
                            | ((value & EXECUTE) != 0 ? EXECUTE : 0);
                    break;
                case EXECUTE_IF_ANY:
                    if ((mode & EXECUTE) != 0 || directory) {
                        value |= EXECUTE;
                    }
                    break;
                default:
                    break;
            }
            value &= (who != 0 ? who : ALL & ~umask) & ~omitted;
            switch (op) {
                case '+':
                    return mode | value;
                case '-':
                    return mode & ~value;
                default:
                    int kept = (who != 0 ? ~who : 0) | omitted;
                    return (mode & kept & ALL) | value;
            }
        }

        private static int permBits(char c) {
            switch (c) {
                case 'r':
                    return 0444;
                case 'w':
                    return 0222;
                case 'x':
                    return EXECUTE;
                case 's':
                    return SET_IDS;
                case 't':
                    return ModeFormat.STICKY;
                default:
                    throw new IllegalArgumentException("'" + c + "' is no permission"
                            + " (r, w, x, X, s, t) nor a class to copy (u, g, o)");
            }
        }
    }
}
