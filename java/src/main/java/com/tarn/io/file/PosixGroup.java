package com.tarn.io.file;

import java.nio.file.attribute.GroupPrincipal;

/**
 * A group as the system knows it: its gid, and its name in the group database, read when first
 * asked ({@link #getName()}). Looked up once ({@link PosixFiles#lookupGroup}), it changes the
 * owner of any number of files without another look-up.
 */
public final class PosixGroup implements GroupPrincipal {
    private final int gid;
    private volatile String name;

    PosixGroup(int gid, String name) {
        this.gid = gid;
        this.name = name;
    }

    /**
     * The group id.
     *
     * @return the gid (ids above {@code Integer.MAX_VALUE} as negative ints; see
     *     {@link Integer#toUnsignedLong})
     */
    public int gid() {
        return gid;
    }

    /**
     * The group's name in the group database, or the gid in decimal when the database has none.
     * Names are read again after at most a second.
     *
     * @return the name
     */
    @Override
    public String getName() {
        String known = name;
        if (known == null) {
            known = PosixNames.group(gid);
            name = known;
        }
        return known;
    }

    /**
     * Groups are equal when their gids are.
     *
     * @param other the object compared
     * @return whether other is a PosixGroup of the same gid
     */
    @Override
    public boolean equals(Object other) {
        return other instanceof PosixGroup && ((PosixGroup) other).gid == gid;
    }

    @Override
    public int hashCode() {
        return gid;
    }

    @Override
    public String toString() {
        return getName();
    }
}
