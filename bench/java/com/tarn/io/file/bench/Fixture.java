package com.tarn.io.file.bench;

import java.nio.file.Path;

/**
 * The files and names every side works on. The paths are the same strings for every side; the
 * java.nio side turns the string into a {@link Path} inside each call, as a caller holding a
 * string must.
 */
record Fixture(
        String dir,
        String file,
        String link,
        String linkText,
        String newLink,
        String user,
        int uid,
        String group,
        int gid) {

    static Fixture in(String dir, String user, int uid, String group, int gid) {
        return new Fixture(dir, dir + "/file", dir + "/link", "file", dir + "/new-link", user,
                uid, group, gid);
    }
}
