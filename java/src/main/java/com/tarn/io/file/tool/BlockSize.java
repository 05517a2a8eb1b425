package com.tarn.io.file.tool;

import java.math.BigInteger;

/**
 * df's output block size and the options of its figures, as GNU reads {@code -B SIZE},
 * {@code --block-size=SIZE} and the {@code DF_BLOCK_SIZE}, {@code BLOCK_SIZE} and
 * {@code BLOCKSIZE} variables: a count with an optional unit ({@code K M G T P E Z Y} in
 * powers of 1024, also as {@code KiB}; {@code KB MB ...} in powers of 1000), a unit alone
 * ({@code M}: the figures in M, each followed by its letter), {@code human-readable},
 * {@code si}, each after an optional {@code '} (digits grouped).
 */
final class BlockSize {
    private static final String UNIT_LETTERS = "eEgGkKmMpPtTyYzZ";
    private static final BigInteger MAX = BigInteger.ONE.shiftLeft(64).subtract(BigInteger.ONE);

    /** The output block size in bytes (1 when scaled). */
    final long bytes;
    /** SizeFormat's options for the figures. */
    final int opts;

    BlockSize(long bytes, int opts) {
        this.bytes = bytes;
        this.opts = opts;
    }

    /** Whether the figures are scaled to powers (-h, -H). */
    boolean human() {
        return (opts & SizeFormat.AUTOSCALE) != 0;
    }

    /** A size that df does not take: the words of GNU's message. */
    static final class Invalid extends Exception {
        private static final long serialVersionUID = 1L;

        Invalid(String format) {
            super(format);
        }

        /** GNU's line for the option (as typed: {@code -B} or {@code --block-size}). */
        String line(String option, String value) {
            return String.format(getMessage(), option, value);
        }
    }

    /** The default size: 512 under POSIXLY_CORRECT, else 1024. */
    static BlockSize standard() {
        return new BlockSize(System.getenv("POSIXLY_CORRECT") != null ? 512 : 1024, 0);
    }

    /** The size the variables give (DF_BLOCK_SIZE, BLOCK_SIZE, BLOCKSIZE), else the default. */
    static BlockSize ofEnvironment() {
        for (String name : new String[] {"DF_BLOCK_SIZE", "BLOCK_SIZE", "BLOCKSIZE"}) {
            String spec = System.getenv(name);
            if (spec != null) {
                try {
                    return of(spec);
                } catch (Invalid e) {
                    return standard();
                }
            }
        }
        return standard();
    }

    /**
     * @param spec the value of -B
     * @throws Invalid for a size df refuses, 0 among them
     */
    static BlockSize of(String spec) throws Invalid {
        int opts = 0;
        String size = spec;
        if (size.startsWith("'")) {
            opts |= SizeFormat.GROUP_DIGITS;
            size = size.substring(1);
        }
        if (!size.isEmpty() && "human-readable".startsWith(size)) {
            return new BlockSize(1, opts | SizeFormat.AUTOSCALE | SizeFormat.SI
                    | SizeFormat.BASE_1024);
        }
        if (!size.isEmpty() && "si".startsWith(size)) {
            return new BlockSize(1, opts | SizeFormat.AUTOSCALE | SizeFormat.SI);
        }
        int digits = 0;
        while (digits < size.length() && Character.isDigit(size.charAt(digits))
                && size.charAt(digits) < 0x80) {
            digits++;
        }
        BigInteger value;
        if (digits == 0) {
            if (size.isEmpty() || UNIT_LETTERS.indexOf(size.charAt(0)) < 0) {
                throw new Invalid("invalid %s argument '%s'");
            }
            value = BigInteger.ONE;
        } else {
            value = new BigInteger(size.substring(0, digits));
        }
        String rest = size.substring(digits);
        Unit unit = rest.isEmpty() ? new Unit(BigInteger.ONE, 0) : Unit.of(rest, digits == 0);
        if (unit == null) {
            throw new Invalid("invalid suffix in %s argument '%s'");
        }
        value = value.multiply(unit.bytes);
        opts |= unit.opts;
        if (value.compareTo(MAX) > 0) {
            throw new Invalid("%s argument '%s' too large");
        }
        if (value.signum() == 0) {
            throw new Invalid("invalid %s argument '%s'");
        }
        return new BlockSize(value.longValue(), opts);
    }

    /** A unit after the count: its bytes, and the options a unit alone gives the figures. */
    private static final class Unit {
        final BigInteger bytes;
        final int opts;

        Unit(BigInteger bytes, int opts) {
            this.bytes = bytes;
            this.opts = opts;
        }

        /** K, KiB, KB (and the other letters); null for anything else. */
        static Unit of(String unit, boolean alone) {
            if (UNIT_LETTERS.indexOf(unit.charAt(0)) < 0) {
                return null;
            }
            int base = 1024;
            int used = 1;
            if (unit.startsWith("iB", 1)) {
                used = 3;
            } else if (unit.startsWith("B", 1) || unit.startsWith("D", 1)) {
                base = 1000;
                used = 2;
            }
            if (used < unit.length()) {
                return null;
            }
            int power = "KMGTPEZY".indexOf(Character.toUpperCase(unit.charAt(0))) + 1;
            int opts = 0;
            if (alone) {
                char last = unit.charAt(used - 1);
                opts = SizeFormat.SI | (last == 'B' ? SizeFormat.B : 0)
                        | (last != 'B' || used == 3 ? SizeFormat.BASE_1024 : 0);
            }
            return new Unit(BigInteger.valueOf(base).pow(power), opts);
        }
    }

    /** The size as df's header names it before "-blocks": {@code 1K}, {@code 1MB}, {@code 512B}. */
    String caption() {
        int opts = SizeFormat.SUPPRESS_POINT_ZERO | SizeFormat.AUTOSCALE | SizeFormat.SI
                | this.opts & (SizeFormat.GROUP_DIGITS | SizeFormat.BASE_1024 | SizeFormat.B);
        long q1000 = bytes;
        long q1024 = bytes;
        boolean by1000;
        boolean by1024;
        do {
            by1000 = Long.remainderUnsigned(q1000, 1000) == 0;
            q1000 = Long.divideUnsigned(q1000, 1000);
            by1024 = Long.remainderUnsigned(q1024, 1024) == 0;
            q1024 = Long.divideUnsigned(q1024, 1024);
        } while (by1000 && by1024);
        if (!by1000 && by1024) {
            opts |= SizeFormat.BASE_1024;
        }
        if (!by1024 && by1000) {
            opts &= ~SizeFormat.BASE_1024;
        }
        if ((opts & SizeFormat.BASE_1024) == 0) {
            opts |= SizeFormat.B;
        }
        return SizeFormat.readable(bytes, opts, 1, 1);
    }
}
