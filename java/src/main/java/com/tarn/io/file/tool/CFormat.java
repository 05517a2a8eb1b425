package com.tarn.io.file.tool;

/**
 * C's printf for one directive of stat's formats, as GNU's stat hands it on: the directive's
 * flags, width and precision (its text from the {@code %} up to the letter), of which only the
 * flags the conversion takes are kept, then {@code %s}, {@code %d}, {@code %u}, {@code %o} or
 * {@code %x}. Texts hold bytes as the characters of ISO 8859-1, so widths and precisions count
 * bytes, as printf's do.
 */
final class CFormat {
    private static final String PRINTF_FLAGS = "'-+ #0I";

    private final boolean left;
    private final boolean plus;
    private final boolean space;
    private final boolean alternate;
    private final boolean zero;
    private final int width;
    /** -1 for none. */
    private final int precision;

    /** The directive's text from {@code %} on, with the flags the conversion takes. */
    private CFormat(String prefix, String allowed) {
        int i = 1;
        StringBuilder flags = new StringBuilder();
        while (i < prefix.length() && PRINTF_FLAGS.indexOf(prefix.charAt(i)) >= 0) {
            if (allowed.indexOf(prefix.charAt(i)) >= 0) {
                flags.append(prefix.charAt(i));
            }
            i++;
        }
        // What follows the leading flags goes to printf as it is: there a flag character is
        // part of the width, as printf reads it.
        String rest = prefix.substring(i);
        int j = 0;
        while (j < rest.length() && PRINTF_FLAGS.indexOf(rest.charAt(j)) >= 0) {
            flags.append(rest.charAt(j++));
        }
        int w = 0;
        while (j < rest.length() && Character.isDigit(rest.charAt(j))) {
            w = saturated(w, rest.charAt(j++));
        }
        int p = -1;
        if (j < rest.length() && rest.charAt(j) == '.') {
            j++;
            p = 0;
            while (j < rest.length() && Character.isDigit(rest.charAt(j))) {
                p = saturated(p, rest.charAt(j++));
            }
        }
        String f = flags.toString();
        left = f.indexOf('-') >= 0;
        plus = f.indexOf('+') >= 0;
        space = f.indexOf(' ') >= 0;
        alternate = f.indexOf('#') >= 0;
        zero = f.indexOf('0') >= 0;
        width = w;
        precision = p;
    }

    private static String repeat(char c, int count) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < count; i++) {
            out.append(c);
        }
        return out.toString();
    }

    private static int saturated(int value, char digit) {
        long next = value * 10L + (digit - '0');
        return next > 1_000_000 ? 1_000_000 : (int) next;
    }

    /** {@code %s}, with the flag {@code -}. */
    static String string(String prefix, String text) {
        CFormat f = new CFormat(prefix, "-");
        String cut = f.precision >= 0 && text.length() > f.precision
                ? text.substring(0, f.precision) : text;
        return f.padded("", cut, false);
    }

    /** {@code %jd}, with the flags {@code '-+ 0}. */
    static String signed(String prefix, long value) {
        CFormat f = new CFormat(prefix, "'-+ 0");
        String sign = value < 0 ? "-" : f.plus ? "+" : f.space ? " " : "";
        String digits = value < 0 ? Long.toUnsignedString(-value) : Long.toString(value);
        return f.integer(sign, digits, value == 0);
    }

    /** {@code %ju}, {@code %jo} or {@code %jx} of an unsigned value. */
    static String unsigned(String prefix, long value, int base) {
        CFormat f = new CFormat(prefix, base == 10 ? "'-0" : "-#0");
        String digits = base == 10 ? Long.toUnsignedString(value)
                : base == 8 ? Long.toOctalString(value) : Long.toHexString(value);
        if (base == 8 && f.alternate && !digits.startsWith("0")) {
            // # makes the first digit a 0, a precision or not.
            int wanted = Math.max(f.precision, digits.length() + 1);
            String zeros = repeat('0', wanted - digits.length());
            return f.integer("", zeros + digits, false, true);
        }
        String prefixText = base == 16 && f.alternate && value != 0 ? "0x" : "";
        return f.integer(prefixText, digits, value == 0);
    }

    /** {@code %.0f} of -0.25 ({@code -0}), with the flags {@code '-+ 0}. */
    static String minusZero(String prefix) {
        CFormat f = new CFormat(prefix, "'-+ 0");
        return f.padded("-", "0", f.zero && !f.left);
    }

    private String integer(String sign, String digits, boolean isZero) {
        return integer(sign, digits, isZero, false);
    }

    private String integer(String sign, String digits, boolean isZero, boolean exact) {
        String body = digits;
        if (!exact && precision >= 0) {
            body = isZero && precision == 0 ? "" : repeat('0', Math.max(0,
                    precision - digits.length())) + digits;
        }
        return padded(sign, body, zero && !left && (precision < 0 || exact));
    }

    private String padded(String sign, String body, boolean zeros) {
        int fill = width - sign.length() - body.length();
        if (fill <= 0) {
            return sign + body;
        }
        if (left) {
            return sign + body + repeat(' ', fill);
        }
        return zeros ? sign + repeat('0', fill) + body : repeat(' ', fill) + sign + body;
    }
}
