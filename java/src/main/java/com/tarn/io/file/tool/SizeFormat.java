package com.tarn.io.file.tool;

import java.math.BigDecimal;
import java.math.RoundingMode;

/** Byte counts as text: in full, or in powers of 1024 rounded up as df rounds them. */
final class SizeFormat {
    private static final String UNITS = "KMGTPEZY";
    private static final BigDecimal STEP = BigDecimal.valueOf(1024);
    private static final BigDecimal TEN = BigDecimal.TEN;

    private SizeFormat() {}

    /** The count in decimal; the library's counts are unsigned 64-bit values. */
    static String bytes(long count) {
        return Long.toUnsignedString(count);
    }

    /** The count in units of {@code unit} bytes, rounded up, as df counts blocks. */
    static String blocks(long count, long unit) {
        return new BigDecimal(Long.toUnsignedString(count))
                .divide(BigDecimal.valueOf(unit), 0, RoundingMode.CEILING).toPlainString();
    }

    /**
     * The count for a reader, as df -h gives it: below 1024 in bytes ({@code 512}), else in
     * the largest unit that keeps the number at 1 or above, rounded up, to one decimal below
     * 10 ({@code 1.1M}, {@code 4.0K}) and to a whole number from 10 on ({@code 13G}); a count
     * that rounds up to 1024 of a unit shows as 1.0 of the next.
     */
    static String human(long count) {
        BigDecimal value = new BigDecimal(Long.toUnsignedString(count));
        if (value.compareTo(STEP) < 0) {
            return value.toPlainString();
        }
        int unit = -1;
        while (value.compareTo(STEP) >= 0 && unit < UNITS.length() - 1) {
            value = value.divide(STEP);
            unit++;
        }
        BigDecimal shown = value.compareTo(TEN) < 0
                ? value.setScale(1, RoundingMode.CEILING)
                : value.setScale(0, RoundingMode.CEILING);
        if (shown.compareTo(TEN) == 0 && shown.scale() == 1) {
            shown = shown.setScale(0, RoundingMode.UNNECESSARY);
        }
        if (shown.compareTo(STEP) >= 0 && unit < UNITS.length() - 1) {
            unit++;
            shown = new BigDecimal("1.0");
        }
        return shown.toPlainString() + UNITS.charAt(unit);
    }
}
