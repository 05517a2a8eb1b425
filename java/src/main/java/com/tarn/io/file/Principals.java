package com.tarn.io.file;

import java.util.concurrent.ConcurrentHashMap;

/**
 * The users and groups of one walk or listing, each looked up in its database once: a tree's
 * entries mostly share a few owners, and a look-up costs more than reading an entry's status.
 */
final class Principals {
    private final ConcurrentHashMap<Integer, PosixUser> users = new ConcurrentHashMap<>();
    private final ConcurrentHashMap<Integer, PosixGroup> groups = new ConcurrentHashMap<>();

    PosixUser user(int uid) {
        PosixUser known = users.get(uid);
        if (known == null) {
            known = new PosixUser(uid, null);
            known.getName();
            users.putIfAbsent(uid, known);
        }
        return known;
    }

    PosixGroup group(int gid) {
        PosixGroup known = groups.get(gid);
        if (known == null) {
            known = new PosixGroup(gid, null);
            known.getName();
            groups.putIfAbsent(gid, known);
        }
        return known;
    }
}
