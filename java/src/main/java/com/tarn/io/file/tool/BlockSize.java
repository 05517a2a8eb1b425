package com.tarn.io.file.tool;

import java.math.BigDecimal;
import java.math.RoundingMode;

/**
 * df's block size, as {@code -B}/{@code --block-size=SIZE} takes it: an optional count and an
 * optional unit, {@code K M G T P E} in powers of 1024 (also {@code KiB}), {@code KB MB ...}
 * in powers of 1000, {@code k} for {@code K}; a unit without a count also puts the unit after
 * every figure ({@code -BM}: {@code 12042M}). {@code human-readable} is {@code -h}.
 */
final class BlockSize {
    private static final String UNITS = "KMGTPE";

    /** The size in bytes, or 0 for human-readable sizes. */
    final long bytes;
    /** What follows each figure: the unit as given when no count was, else "". */
    final String suffix;
    /** The size as df's header names it, before "-blocks". */
    final String caption;

    private BlockSize(long bytes, String suffix, String caption) {
        this.bytes = bytes;
        this.suffix = suffix;
        this.caption = caption;
    }

    static final BlockSize KIBIBYTES = new BlockSize(1024, "", "1K");
    static final BlockSize HUMAN = new BlockSize(0, "", "");

    boolean human() {
        return bytes == 0;
    }

    /**
     * @param text the option's value
     * @param option the option as given, for the message
     * @param command the command's name, for the message
     * @throws UsageException for a size df does not take, or 0
     */
    static BlockSize of(String text, String option, String command) throws UsageException {
        String size = text.startsWith("'") ? text.substring(1) : text;
        if (size.equals("human-readable")) {
            return HUMAN;
        }
        int digits = 0;
        while (digits < size.length() && Character.isDigit(size.charAt(digits))) {
            digits++;
        }
        String unit = size.substring(digits);
        long power = unit.isEmpty() ? 1 : unitBytes(unit);
        if (power < 0 || digits == 0 && unit.isEmpty()) {
            throw new UsageException(command, (digits > 0 ? "invalid suffix in " : "invalid ")
                    + option + " argument " + Quote.of(text));
        }
        long count;
        try {
            count = digits == 0 ? 1 : Long.parseLong(size.substring(0, digits));
            count = Math.multiplyExact(count, power);
        } catch (NumberFormatException | ArithmeticException e) {
            throw new UsageException(command, option + " argument " + Quote.of(text)
                    + " too large");
        }
        if (count == 0) {
            throw new UsageException(command, "invalid " + option + " argument "
                    + Quote.of(text));
        }
        if (digits == 0) {
            String shown = unit.equals("k") ? "K" : unit.startsWith("K") && unit.endsWith("B")
                    && unit.length() == 2 ? "kB" : unit;
            return new BlockSize(count, shown, "1" + shown);
        }
        return new BlockSize(count, "", caption(count));
    }

    /** The bytes of a unit (K, KiB, KB, kB, M, ...), or -1 when it is none. */
    private static long unitBytes(String unit) {
        char letter = unit.charAt(0) == 'k' ? 'K' : unit.charAt(0);
        int power = UNITS.indexOf(letter) + 1;
        if (power == 0) {
            return -1;
        }
        String rest = unit.substring(1);
        long base;
        if (rest.isEmpty() || rest.equals("iB")) {
            base = 1024;
        } else if (rest.equals("B")) {
            base = 1000;
        } else {
            return -1;
        }
        long bytes = 1;
        for (int i = 0; i < power; i++) {
            bytes *= base;
        }
        return bytes;
    }

    /**
     * The header's name of a size: in the largest power of 1024 that divides it ({@code 2K},
     * {@code 1M}), else in powers of 1000 with a B, rounded up to one decimal below 10
     * ({@code 512B}, {@code 1kB}, {@code 1.6kB}).
     */
    static String caption(long bytes) {
        if (bytes % 1024 == 0) {
            long value = bytes;
            int unit = -1;
            while (value % 1024 == 0 && unit < UNITS.length() - 1) {
                value /= 1024;
                unit++;
            }
            return value + String.valueOf(UNITS.charAt(unit));
        }
        BigDecimal value = BigDecimal.valueOf(bytes);
        BigDecimal thousand = BigDecimal.valueOf(1000);
        int unit = -1;
        while (value.compareTo(thousand) >= 0 && unit < UNITS.length() - 1) {
            value = value.divide(thousand);
            unit++;
        }
        String prefix = unit < 0 ? "" : unit == 0 ? "k" : String.valueOf(UNITS.charAt(unit));
        BigDecimal shown = value.stripTrailingZeros().scale() <= 0 ? value.setScale(0)
                : value.compareTo(BigDecimal.TEN) < 0 ? value.setScale(1, RoundingMode.CEILING)
                : value.setScale(0, RoundingMode.CEILING);
        return shown.toPlainString() + prefix + "B";
    }
}
