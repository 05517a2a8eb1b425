package com.tarn.io.file;

import java.util.concurrent.ConcurrentHashMap;

/**
 * The names of user and group ids, from the databases, each remembered for at most
 * {@link #LIFETIME_NANOS}: a job over many files of few owners asks the database once per owner
 * and second, not once per file, and a renamed or removed entry shows within a second (the C
 * library's own name-service cache, nscd, keeps entries for minutes). An id the database does
 * not know is named by its decimal text.
 */
final class PosixNames {
    static final long LIFETIME_NANOS = 1_000_000_000L;
    // Past this many ids the table starts again: a bound, not a policy.
    private static final int LIMIT = 4096;

    private static final class Name {
        final String text;
        final long readAt;

        Name(String text, long readAt) {
            this.text = text;
            this.readAt = readAt;
        }
    }

    private static final ConcurrentHashMap<Integer, Name> USERS = new ConcurrentHashMap<>();
    private static final ConcurrentHashMap<Integer, Name> GROUPS = new ConcurrentHashMap<>();

    private PosixNames() {}

    static String user(int uid) {
        return name(USERS, uid, false);
    }

    static String group(int gid) {
        return name(GROUPS, gid, true);
    }

    private static String name(ConcurrentHashMap<Integer, Name> names, int id, boolean group) {
        long now = System.nanoTime();
        Name known = names.get(id);
        if (known != null && now - known.readAt < LIFETIME_NANOS) {
            return known.text;
        }
        String found = PosixNative.nameOfId(id, group);
        String text = found != null ? found : Integer.toString(id);
        if (names.size() >= LIMIT) {
            names.clear();
        }
        names.put(id, new Name(text, now));
        return text;
    }
}
