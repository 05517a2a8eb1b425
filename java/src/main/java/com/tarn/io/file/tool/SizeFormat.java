package com.tarn.io.file.tool;

import java.math.BigDecimal;
import java.math.RoundingMode;

/** Byte counts as text: in full, or in powers of 1024 with one decimal. */
final class SizeFormat {
    private static final String UNITS = "KMGTPE";
    private static final BigDecimal STEP = BigDecimal.valueOf(1024);

    private SizeFormat() {}

    /** The count in decimal; the library's counts are unsigned 64-bit values. */
    static String bytes(long count) {
        return Long.toUnsignedString(count);
    }

    /**
     * The count for a reader: below 1024 in bytes ({@code 512}), else in the largest unit that
     * keeps the number at 1 or above, rounded half up to one decimal ({@code 12.4G},
     * {@code 1.0K}); a count that rounds up to 1024.0 of a unit shows as 1.0 of the next.
     */
    static String human(long count) {
        BigDecimal value = new BigDecimal(Long.toUnsignedString(count));
        if (value.compareTo(STEP) < 0) {
            return value.toPlainString();
        }
        int unit = -1;
        BigDecimal shown = value;
        do {
            value = value.divide(STEP);
            unit++;
            shown = value.setScale(1, RoundingMode.HALF_UP);
        } while (shown.compareTo(STEP) >= 0 && unit < UNITS.length() - 1);
        return shown.toPlainString() + UNITS.charAt(unit);
    }
}
