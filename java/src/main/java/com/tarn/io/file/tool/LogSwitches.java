package com.tarn.io.file.tool;

import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The library's two log switches: environment variables that it reads once, when it is
 * loaded. Only their presence counts.
 */
final class LogSwitches {
    static final String DEBUG_VARIABLE = "__JNI_ORVANE_DEBUG";
    static final String TRACE_VARIABLE = "__JNI_ORVANE_ENTRYEXIT";

    private LogSwitches() {}

    /**
     * The variables that the command line asks for and the environment lacks, each with the
     * value to set; empty when the library will log as asked.
     */
    static Map<String, String> missing(CommandLine line, Map<String, String> environment) {
        Map<String, String> missing = new LinkedHashMap<>();
        if (line.debug() && !environment.containsKey(DEBUG_VARIABLE)) {
            missing.put(DEBUG_VARIABLE, "1");
        }
        if (line.trace() && !environment.containsKey(TRACE_VARIABLE)) {
            missing.put(TRACE_VARIABLE, "1");
        }
        return missing;
    }
}
