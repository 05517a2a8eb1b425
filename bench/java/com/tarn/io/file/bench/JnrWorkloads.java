package com.tarn.io.file.bench;

import jnr.posix.FileStat;
import jnr.posix.POSIX;
import jnr.posix.POSIXFactory;

/** The jnr-posix side of the workloads (loaded by name: the harness runs without it too). */
final class JnrWorkloads {
    private JnrWorkloads() {}

    static Op of(String workload, String[] texts, int[] uid, int[] gid, int[] mode) {
        POSIX posix = POSIXFactory.getNativePOSIX();
        FileStat st = posix.allocateStat();
        switch (workload) {
            case Workloads.FACTS_NAMES:
                return () -> {
                    long sum = 0;
                    for (String p : texts) {
                        check(posix, posix.lstat(p, st));
                        sum += st.mode() + posix.getpwuid(st.uid()).getLoginName().length()
                                + posix.getgrgid(st.gid()).getName().length()
                                + (st.isSymlink() ? 1 : 0);
                    }
                    return sum;
                };
            case Workloads.FACTS:
                return () -> {
                    long sum = 0;
                    for (String p : texts) {
                        check(posix, posix.lstat(p, st));
                        sum += st.mode() + st.uid() + st.gid() + (st.isFile() ? 1 : 0) + st.st_size()
                                + st.mtime();
                    }
                    return sum;
                };
            case Workloads.UPDATE:
                return () -> {
                    for (int i = 0; i < texts.length; i++) {
                        check(posix, posix.lchown(texts[i], uid[i], gid[i]));
                        check(posix, posix.chmod(texts[i], mode[i]));
                    }
                    return texts.length;
                };
            default:
                throw new IllegalArgumentException(workload);
        }
    }

    private static void check(POSIX posix, int rc) throws java.io.IOException {
        if (rc < 0) throw new java.io.IOException("jnr-posix: errno " + posix.errno());
    }
}
