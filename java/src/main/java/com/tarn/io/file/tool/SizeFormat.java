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

    /**
     * The count n of from-byte units in to-byte units, rounded up, under the options.
     *
     * @param n an unsigned count
     */
    static String readable(long n, int opts, long from, long to) {
        int base = (opts & BASE_1024) != 0 ? 1024 : 1000;
        int exponentMax = LETTERS.length() - 1;
        long amt;
        int tenths;
        int rounding;
        if (Long.compareUnsigned(to, from) <= 0 && Long.remainderUnsigned(from, to) == 0
                && fits(n, Long.divideUnsigned(from, to))) {
            amt = n * Long.divideUnsigned(from, to);
            tenths = 0;
            rounding = 0;
        } else if (Long.compareUnsigned(to, from) > 0 && from != 0
                && Long.remainderUnsigned(to, from) == 0) {
            long divisor = Long.divideUnsigned(to, from);
            long r10 = Long.remainderUnsigned(n, divisor) * 10;
            long r2 = Long.remainderUnsigned(r10, divisor) * 2;
            amt = Long.divideUnsigned(n, divisor);
            tenths = (int) Long.divideUnsigned(r10, divisor);
            rounding = Long.compareUnsigned(r2, divisor) < 0 ? (r2 > 0 ? 1 : 0)
                    : 2 + (Long.compareUnsigned(divisor, r2) < 0 ? 1 : 0);
        } else {
            return inexact(n, opts, from, to, base);
        }
        StringBuilder text = new StringBuilder();
        int exponent = -1;
        if ((opts & AUTOSCALE) != 0) {
            exponent = 0;
            if (Long.compareUnsigned(base, amt) <= 0) {
                do {
                    int r10 = (int) Long.remainderUnsigned(amt, base) * 10 + tenths;
                    int r2 = (r10 % base) * 2 + (rounding >> 1);
                    amt = Long.divideUnsigned(amt, base);
                    tenths = r10 / base;
                    rounding = r2 < base ? (r2 + rounding != 0 ? 1 : 0)
                            : 2 + (base < r2 + rounding ? 1 : 0);
                    exponent++;
                } while (Long.compareUnsigned(base, amt) <= 0 && exponent < exponentMax);
                if (amt < 10) {
                    if (rounding > 0) {
                        tenths++;
                        rounding = 0;
                        if (tenths == 10) {
                            amt++;
                            tenths = 0;
                        }
                    }
                    if (amt < 10 && (tenths != 0 || (opts & SUPPRESS_POINT_ZERO) == 0)) {
                        text.append('.').append(tenths);
                        tenths = 0;
                        rounding = 0;
                    }
                }
            }
        }
        if (tenths + rounding > 0) {
            amt++;
            if ((opts & AUTOSCALE) != 0 && amt == base && exponent < exponentMax) {
                exponent++;
                if ((opts & SUPPRESS_POINT_ZERO) == 0) {
                    text.insert(0, ".0");
                }
                amt = 1;
            }
        }
        text.insert(0, Long.toUnsignedString(amt));
        return text.append(suffix(opts, exponent, to, base)).toString();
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
