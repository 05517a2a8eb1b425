package com.tarn.io.file.tool;

/**
 * Counts as df writes them: in units of a block size rounded up, or scaled to powers of 1024 or
 * 1000 with a letter ({@code 1.1M}, {@code 13G}, {@code 947k}), the rules of GNU's
 * {@code human_readable} on unsigned 64-bit counts.
 */
final class SizeFormat {
    /** Digits grouped in thousands (the locale's: none in C and C.UTF-8). */
    static final int GROUP_DIGITS = 4;
    /** {@code 1} in place of {@code 1.0}. */
    static final int SUPPRESS_POINT_ZERO = 8;
    /** Scaled to the largest power that keeps the figure at 1 or above. */
    static final int AUTOSCALE = 16;
    /** Powers of 1024, else of 1000. */
    static final int BASE_1024 = 32;
    /** The power's letter after the figure. */
    static final int SI = 128;
    /** A B after the letter ({@code iB} in powers of 1024). */
    static final int B = 256;

    private static final String LETTERS = "\0KMGTPEZYRQ";

    private SizeFormat() {}

    /** A figure on its way to text: whole units, tenths, what is left below a tenth. */
    private static final class Amount {
        long amt;
        /** 0: exact; 1: below half a tenth; 2: half a tenth; 3: above half. */
        int rounding;
        int tenths;
        int exponent = -1;
        final StringBuilder text = new StringBuilder();
    }

    /**
     * The count n of from-byte units in to-byte units, rounded up, under the options.
     *
     * @param n an unsigned count
     */
    static String readable(long n, int opts, long from, long to) {
        int base = (opts & BASE_1024) != 0 ? 1024 : 1000;
        Amount a = new Amount();
        if (Long.compareUnsigned(to, from) <= 0 && Long.remainderUnsigned(from, to) == 0
                && fits(n, Long.divideUnsigned(from, to))) {
            a.amt = n * Long.divideUnsigned(from, to);
        } else if (Long.compareUnsigned(to, from) > 0 && from != 0
                && Long.remainderUnsigned(to, from) == 0) {
            long divisor = Long.divideUnsigned(to, from);
            long r10 = Long.remainderUnsigned(n, divisor) * 10;
            long r2 = Long.remainderUnsigned(r10, divisor) * 2;
            a.amt = Long.divideUnsigned(n, divisor);
            a.tenths = (int) Long.divideUnsigned(r10, divisor);
            a.rounding = Long.compareUnsigned(r2, divisor) < 0 ? (r2 > 0 ? 1 : 0)
                    : 2 + (Long.compareUnsigned(divisor, r2) < 0 ? 1 : 0);
        } else {
            return inexact(n, opts, from, to, base);
        }
        if ((opts & AUTOSCALE) != 0) {
            scale(a, opts, base);
        }
        if (a.tenths + a.rounding > 0) {
            a.amt++;
            if ((opts & AUTOSCALE) != 0 && a.amt == base && a.exponent < LETTERS.length() - 1) {
                a.exponent++;
                if ((opts & SUPPRESS_POINT_ZERO) == 0) {
                    a.text.insert(0, ".0");
                }
                a.amt = 1;
            }
        }
        a.text.insert(0, Long.toUnsignedString(a.amt));
        return a.text.append(suffix(opts, a.exponent, to, base)).toString();
    }

    /** Scales the amount to the largest power of the base it reaches, its tenth below 10. */
    private static void scale(Amount a, int opts, int base) {
        a.exponent = 0;
        if (Long.compareUnsigned(base, a.amt) > 0) {
            return;
        }
        do {
            int r10 = (int) Long.remainderUnsigned(a.amt, base) * 10 + a.tenths;
            int r2 = (r10 % base) * 2 + (a.rounding >> 1);
            a.amt = Long.divideUnsigned(a.amt, base);
            a.tenths = r10 / base;
            a.rounding = r2 < base ? (r2 + a.rounding != 0 ? 1 : 0)
                    : 2 + (base < r2 + a.rounding ? 1 : 0);
            a.exponent++;
        } while (Long.compareUnsigned(base, a.amt) <= 0 && a.exponent < LETTERS.length() - 1);
        if (a.amt >= 10) {
            return;
        }
        if (a.rounding > 0) {
            a.tenths++;
            a.rounding = 0;
            if (a.tenths == 10) {
                a.amt++;
                a.tenths = 0;
            }
        }
        if (a.amt < 10 && (a.tenths != 0 || (opts & SUPPRESS_POINT_ZERO) == 0)) {
            a.text.append('.').append(a.tenths);
            a.tenths = 0;
            a.rounding = 0;
        }
    }

    private static boolean fits(long n, long multiplier) {
        long amt = n * multiplier;
        return Long.divideUnsigned(amt, multiplier) == n;
    }

    /** Where the units divide neither way: in floating point, as GNU's own fallback. */
    private static String inexact(long n, int opts, long from, long to, int base) {
        double amount = unsigned(n) * (unsigned(from) / unsigned(to));
        int exponent = -1;
        String text;
        if ((opts & AUTOSCALE) == 0) {
            text = String.format(java.util.Locale.ROOT, "%.0f", Math.ceil(amount));
        } else {
            double e = 1;
            exponent = 0;
            do {
                e *= base;
                exponent++;
            } while (e * base <= amount && exponent < LETTERS.length() - 1);
            amount /= e;
            text = String.format(java.util.Locale.ROOT, "%.1f", Math.ceil(amount));
            if (text.length() > 3 + ((opts & BASE_1024) == 0 ? 1 : 0)
                    || (opts & SUPPRESS_POINT_ZERO) != 0 && text.endsWith("0")) {
                text = String.format(java.util.Locale.ROOT, "%.0f", Math.ceil(amount * 10) / 10);
            }
        }
        return text + suffix(opts, exponent, to, base);
    }

    private static double unsigned(long n) {
        return n >= 0 ? n : (n >>> 1) * 2.0 + (n & 1);
    }

    private static String suffix(int opts, int exponent, long to, int base) {
        if ((opts & SI) == 0) {
            return "";
        }
        if (exponent < 0) {
            exponent = 0;
            for (long power = 1; Long.compareUnsigned(power, to) < 0; power *= base) {
                if (++exponent == LETTERS.length() - 1) {
                    break;
                }
            }
        }
        StringBuilder text = new StringBuilder();
        if (exponent != 0) {
            text.append((opts & BASE_1024) == 0 && exponent == 1 ? 'k' : LETTERS.charAt(exponent));
        }
        if ((opts & B) != 0) {
            if ((opts & BASE_1024) != 0 && exponent != 0) {
                text.append('i');
            }
            text.append('B');
        }
        return text.toString();
    }
}
