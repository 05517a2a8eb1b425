package com.tarn.io.file.tool;

import java.util.ArrayList;
import java.util.List;

/** The path operands of a command as the strings to hand the library. */
final class PathOperands {
    private PathOperands() {}

    /**
     * The operands' paths ({@link Operand#path}); an operand that the library would not get as
     * its bytes is refused (reported) and left out.
     */
    static List<String> of(List<Operand> operands, Reporter reporter) {
        List<String> paths = new ArrayList<>(operands.size());
        for (Operand operand : operands) {
            if (!reporter.refuses(operand)) {
                paths.add(operand.path());
            }
        }
        return paths;
    }
}
