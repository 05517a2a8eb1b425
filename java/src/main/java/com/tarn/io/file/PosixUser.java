package com.tarn.io.file;

import java.nio.file.attribute.UserPrincipal;

/**
 * A user as the system knows it: its uid, and its name in the user database, read when first
 * asked ({@link #getName()}). Looked up once ({@link PosixFiles#lookupUser}), it changes the
 * owner of any number of files without another look-up.
 */
public final class PosixUser implements UserPrincipal {
    private final int uid;
    private volatile String name;

    PosixUser(int uid, String name) {
        this.uid = uid;
        this.name = name;
    }

    /**
     * The user id.
     *
     * @return the uid (ids above {@code Integer.MAX_VALUE} as negative ints; see
     *     {@link Integer#toUnsignedLong})
     */
    public int uid() {
        return uid;
    }

    /**
     * The user's name in the user database, or the uid in decimal when the database has none.
     * Names are read again after at most a second.
     *
     * @return the name
     */
    @Override
    public String getName() {
        String known = name;
        if (known == null) {
            known = PosixNames.user(uid);
            name = known;
        }
        return known;
    }

    /**
     * Users are equal when their uids are.
     *
     * @param other the object compared
     * @return whether other is a PosixUser of the same uid
     */
    @Override
    public boolean equals(Object other) {
        return other instanceof PosixUser && ((PosixUser) other).uid == uid;
    }

    @Override
    public int hashCode() {
        return uid;
    }

    @Override
    public String toString() {
        return getName();
    }
}
