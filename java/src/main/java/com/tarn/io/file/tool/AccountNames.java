package com.tarn.io.file.tool;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.nio.file.attribute.UserPrincipalLookupService;
import java.nio.file.attribute.UserPrincipalNotFoundException;
import java.util.List;

/**
 * User and group names checked before anything changes, so that {@code chown USER:GROUP}
 * changes both or neither. Decimal ids of 32 bits always count as known, as the library takes them.
 */
final class AccountNames {
    private AccountNames() {}

    /** Whether the user database knows {@code name}, or it is a decimal id. */
    static boolean isUser(String name) {
        return isKnown(name, false);
    }

    /** Whether the group database knows {@code name}, or it is a decimal id. */
    static boolean isGroup(String name) {
        return isKnown(name, true);
    }

    private static boolean isKnown(String name, boolean group) {
        if (isDecimal(name)) {
            // An id beyond 32 bits names nobody.
            return name.length() <= 10 && Long.parseLong(name) <= 0xffffffffL;
        }
        UserPrincipalLookupService lookup =
                FileSystems.getDefault().getUserPrincipalLookupService();
        try {
            if (group) {
                lookup.lookupPrincipalByGroupName(name);
            } else {
                lookup.lookupPrincipalByName(name);
            }
            return true;
        } catch (UserPrincipalNotFoundException e) {
            return false;
        } catch (IOException | UnsupportedOperationException e) {
            // The database could not be asked: the library will tell.
            return true;
        }
    }

    /**
     * The login group (decimal gid) of the user {@code name} (a name or a decimal id), or null
     * when the user database has no such user.
     */
    static String loginGroup(String name) {
        String entry;
        try {
            entry = passwdEntry(name);
        } catch (IOException e) {
            entry = passwdFileEntry(name);
        }
        if (entry == null) {
            return null;
        }
        String[] fields = entry.split(":", -1);
        return fields.length > 3 && isDecimal(fields[3]) ? fields[3] : null;
    }

    /** The user's line of the user database, through getent (which asks every source). */
    private static String passwdEntry(String name) throws IOException {
        Process getent = new ProcessBuilder("getent", "passwd", name)
                .redirectErrorStream(true).start();
        String line;
        try (BufferedReader in = new BufferedReader(
                new InputStreamReader(getent.getInputStream(), CodeSet.ofVm()))) {
            line = in.readLine();
            while (in.readLine() != null) {
                // drain
            }
        }
        try {
            // 2: no such entry.
            return getent.waitFor() == 0 ? line : null;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException("interrupted", e);
        }
    }

    /** The user's line of /etc/passwd, where getent cannot be run. */
    private static String passwdFileEntry(String name) {
        try {
            List<String> lines = Files.readAllLines(Paths.get("/etc/passwd"), CodeSet.ofVm());
            for (String line : lines) {
                String[] fields = line.split(":", -1);
                if (fields.length > 3 && (fields[0].equals(name) || fields[2].equals(name))) {
                    return line;
                }
            }
        } catch (IOException e) {
            // No user database to read: no login group.
        }
        return null;
    }

    static boolean isDecimal(String text) {
        // A loop, not a stream with a lambda: the VM's first lambda costs a run milliseconds.
        for (int i = 0; i < text.length(); i++) {
            if (text.charAt(i) < '0' || text.charAt(i) > '9') {
                return false;
            }
        }
        return !text.isEmpty();
    }
}
