package com.tarn.io.file.tool;

import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * One option of a command under all its names ({@code -s}, {@code --symbolic}), and whether it
 * takes a value. The first name is the key the command asks for it by.
 */
final class OptionSpec {
    /** Whether and how the option takes a value. */
    enum Value {
        /** A switch: {@code -v}, {@code --verbose}. */
        NONE,
        /** {@code -c FORMAT}, {@code -cFORMAT}, {@code --format FORMAT}, {@code --format=F}. */
        REQUIRED,
        /** Only as {@code --output=LIST}; {@code --output} alone has none. */
        OPTIONAL
    }

    private final List<String> names;
    private final Value value;

    private OptionSpec(Value value, String... names) {
        this.names = Collections.unmodifiableList(Arrays.asList(names));
        this.value = value;
    }

    static OptionSpec flag(String... names) {
        return new OptionSpec(Value.NONE, names);
    }

    static OptionSpec withValue(String... names) {
        return new OptionSpec(Value.REQUIRED, names);
    }

    static OptionSpec withOptionalValue(String... names) {
        return new OptionSpec(Value.OPTIONAL, names);
    }

    /** The name the command asks for the option by. */
    String key() {
        return names.get(0);
    }

    List<String> names() {
        return names;
    }

    Value value() {
        return value;
    }
}
