package com.tarn.io.file;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Comparator;
import java.util.List;
import java.util.Objects;

/**
 * A POSIX access or default ACL: its entries in the order the kernel keeps them (owner, named
 * users by uid, owning group, named groups by gid, mask, others). It is read and written as
 * the kernel's {@code system.posix_acl_access} and {@code system.posix_acl_default}
 * attributes, whose format is the kernel's stable interface.
 *
 * <p>{@link #parse} takes the text {@code setfacl --set} takes, and {@link #toString()} gives
 * the entry lines as {@code getfacl --omit-header} prints them. An instance is immutable.
 */
public final class PosixAcl {
    /** The kind of an entry, in the kernel's order. */
    public enum Tag {
        /** {@code user::}, the owner. */
        USER_OBJ(0x01, "user"),
        /** {@code user:NAME:}, a named user. */
        USER(0x02, "user"),
        /** {@code group::}, the owning group. */
        GROUP_OBJ(0x04, "group"),
        /** {@code group:NAME:}, a named group. */
        GROUP(0x08, "group"),
        /** {@code mask::}, the most any group class entry grants. */
        MASK(0x10, "mask"),
        /** {@code other::}, everyone else. */
        OTHER(0x20, "other");

        private final int code;
        private final String word;

        Tag(int code, String word) {
            this.code = code;
            this.word = word;
        }

        /** Whether entries of this tag carry an id. */
        boolean named() {
            return this == USER || this == GROUP;
        }

        static Tag ofCode(int code) {
            for (Tag tag : values()) {
                if (tag.code == code) {
                    return tag;
                }
            }
            return null;
        }
    }

    /** One entry: a tag, for named users and groups the id, and the rwx bits (4, 2, 1). */
    public static final class Entry {
        private final Tag tag;
        private final int id;
        private final int permissions;

        private Entry(Tag tag, int id, int permissions) {
            this.tag = tag;
            this.id = id;
            this.permissions = permissions;
        }

        /**
         * An entry.
         *
         * @param tag its kind
         * @param id the uid or gid of a named entry; ignored (kept as -1) for the others
         * @param permissions the read (4), write (2) and execute (1) bits
         * @return the entry
         */
        public static Entry of(Tag tag, int id, int permissions) {
            Objects.requireNonNull(tag, "tag");
            if ((permissions & ~7) != 0) {
                throw new IllegalArgumentException("permissions beyond rwx: " + permissions);
            }
            return new Entry(tag, tag.named() ? id : -1, permissions);
        }

        /** @return the entry's kind */
        public Tag tag() {
            return tag;
        }

        /** @return the uid or gid of a named entry, -1 for the others */
        public int id() {
            return id;
        }

        /** @return the rwx bits */
        public int permissions() {
            return permissions;
        }

        boolean sameKey(Entry other) {
            return tag == other.tag && id == other.id;
        }

        @Override
        public boolean equals(Object other) {
            return other instanceof Entry && sameKey((Entry) other)
                    && permissions == ((Entry) other).permissions;
        }

        @Override
        public int hashCode() {
            return (tag.code * 31 + id) * 8 + permissions;
        }

        /** The entry as getfacl prints it, named by id: {@code user:1000:rw-}. */
        @Override
        public String toString() {
            return tag.word + ":" + (tag.named() ? Integer.toString(id) : "") + ":"
                    + PosixAcl.rwx(permissions);
        }
    }

    private static final int VERSION = 2;
    private static final int HEADER = 4;
    private static final int ENTRY = 8;
    private static final Comparator<Entry> ORDER = (a, b) -> a.tag != b.tag
            ? Integer.compare(a.tag.code, b.tag.code)
            : Integer.compareUnsigned(a.id, b.id);

    /** No entries: what a file without a default ACL has. */
    public static final PosixAcl EMPTY = new PosixAcl(Collections.<Entry>emptyList());

    private final List<Entry> entries;

    private PosixAcl(List<Entry> sorted) {
        this.entries = Collections.unmodifiableList(sorted);
    }

    /**
     * An ACL of these entries, put in the kernel's order; an entry given twice (the same tag
     * and id) is refused.
     *
     * @param entries the entries
     * @return the ACL
     */
    public static PosixAcl of(List<Entry> entries) {
        List<Entry> sorted = new ArrayList<>(entries);
        sorted.sort(ORDER);
        for (int i = 1; i < sorted.size(); i++) {
            if (sorted.get(i).sameKey(sorted.get(i - 1))) {
                throw new IllegalArgumentException("duplicate entry: " + sorted.get(i));
            }
        }
        return new PosixAcl(sorted);
    }

    /**
     * The three entries a mode gives: what a file without extended entries has.
     *
     * @param mode the file's mode
     * @return owner, group and others
     */
    public static PosixAcl fromMode(int mode) {
        List<Entry> base = new ArrayList<>(3);
        base.add(new Entry(Tag.USER_OBJ, -1, (mode >> 6) & 7));
        base.add(new Entry(Tag.GROUP_OBJ, -1, (mode >> 3) & 7));
        base.add(new Entry(Tag.OTHER, -1, mode & 7));
        return new PosixAcl(base);
    }

    /**
     * Parses the text {@code setfacl --set} takes: entries separated by commas or lines, each
     * {@code u[ser]:[NAME]:PERMS}, {@code g[roup]:[NAME]:PERMS}, {@code m[ask][:]:PERMS} or
     * {@code o[ther][:]:PERMS}, where NAME is a name or a numeric id and PERMS letters of
     * {@code rwx-} or one octal digit; a {@code #} starts a comment to the line's end. The mask
     * is taken as given: {@link #withMask()} computes it as setfacl does.
     *
     * @param text the entries
     * @return the ACL
     * @throws IllegalArgumentException naming the entry that is malformed, names no known user
     *     or group, or is given twice
     */
    public static PosixAcl parse(String text) {
        List<AclText.Parsed> parsed = AclText.parse(text, false);
        List<Entry> list = new ArrayList<>(parsed.size());
        for (AclText.Parsed p : parsed) {
            list.add(p.entry);
        }
        return of(list);
    }

    /** @return the entries, in the kernel's order */
    public List<Entry> entries() {
        return entries;
    }

    /** @return whether this is only the three entries a mode can hold */
    public boolean isMinimal() {
        for (Entry e : entries) {
            if (e.tag.named() || e.tag == Tag.MASK) {
                return false;
            }
        }
        return entries.size() == 3;
    }

    /**
     * The entry of a tag and id (the id is ignored for the unnamed tags), or null.
     *
     * @param tag the kind
     * @param id the uid or gid of a named entry
     * @return the entry, or null
     */
    public Entry entry(Tag tag, int id) {
        int key = tag.named() ? id : -1;
        for (Entry e : entries) {
            if (e.tag == tag && e.id == key) {
                return e;
            }
        }
        return null;
    }

    /**
     * This ACL with entry added, or put in place of the entry of its tag and id.
     *
     * @param entry the entry
     * @return the new ACL
     */
    public PosixAcl with(Entry entry) {
        List<Entry> list = new ArrayList<>(entries.size() + 1);
        for (Entry e : entries) {
            if (!e.sameKey(entry)) {
                list.add(e);
            }
        }
        list.add(entry);
        return of(list);
    }

    /**
     * This ACL without the entry of that tag and id.
     *
     * @param tag the kind
     * @param id the uid or gid of a named entry
     * @return the new ACL
     */
    public PosixAcl without(Tag tag, int id) {
        Entry gone = Entry.of(tag, id, 0);
        List<Entry> list = new ArrayList<>(entries.size());
        for (Entry e : entries) {
            if (!e.sameKey(gone)) {
                list.add(e);
            }
        }
        return new PosixAcl(list);
    }

    /**
     * This ACL with its mask computed as setfacl computes it: the union of the owning group's
     * and every named entry's permissions, present when there is a named entry or a mask; an
     * ACL without either is returned as it is.
     *
     * @return the ACL with that mask
     */
    public PosixAcl withMask() {
        int union = 0;
        boolean needed = false;
        for (Entry e : entries) {
            if (e.tag.named() || e.tag == Tag.MASK) {
                needed = true;
            }
            if (e.tag.named() || e.tag == Tag.GROUP_OBJ) {
                union |= e.permissions;
            }
        }
        return needed ? with(new Entry(Tag.MASK, -1, union)) : this;
    }

    /**
     * The entries as {@code getfacl --omit-header} prints them, one line each ended by a
     * newline: users and groups by name where the databases name them, and an
     * {@code #effective:} note after an entry of the group class that the mask narrows.
     */
    @Override
    public String toString() {
        return AclText.format(this, "", false);
    }

    /** @return the entries as {@link #toString()}, users and groups by id */
    public String toNumericString() {
        return AclText.format(this, "", true);
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof PosixAcl && entries.equals(((PosixAcl) other).entries);
    }

    @Override
    public int hashCode() {
        return entries.hashCode();
    }

    static String rwx(int permissions) {
        return new String(new char[] {
            (permissions & 4) != 0 ? 'r' : '-',
            (permissions & 2) != 0 ? 'w' : '-',
            (permissions & 1) != 0 ? 'x' : '-'});
    }

    /** This ACL if the kernel can take it, else the refusal naming file and what is wrong. */
    PosixAcl checkedForFile(String file, boolean isDefault) throws IOException {
        String what = isDefault ? "default ACL" : "ACL";
        boolean named = false;
        for (Tag tag : new Tag[] {Tag.USER_OBJ, Tag.GROUP_OBJ, Tag.OTHER}) {
            if (entry(tag, -1) == null) {
                throw MetaErrors.invalid(file, what + " without a " + tag.word + ":: entry");
            }
        }
        for (Entry e : entries) {
            named |= e.tag.named();
        }
        if (named && entry(Tag.MASK, -1) == null) {
            throw MetaErrors.invalid(file, what + " with named entries needs a mask:: entry");
        }
        return this;
    }

    /** The kernel's attribute value: a version word, then tag, permissions and id each. */
    byte[] encode() {
        ByteBuffer out = ByteBuffer.allocate(HEADER + ENTRY * entries.size())
                .order(ByteOrder.LITTLE_ENDIAN);
        out.putInt(VERSION);
        for (Entry e : entries) {
            out.putShort((short) e.tag.code).putShort((short) e.permissions).putInt(e.id);
        }
        return out.array();
    }

    static PosixAcl decode(byte[] value, String file) throws IOException {
        ByteBuffer in = ByteBuffer.wrap(value).order(ByteOrder.LITTLE_ENDIAN);
        if (value.length < HEADER || (value.length - HEADER) % ENTRY != 0
                || in.getInt() != VERSION) {
            throw MetaErrors.invalid(file, "an ACL attribute of an unknown form");
        }
        List<Entry> list = new ArrayList<>();
        while (in.hasRemaining()) {
            Tag tag = Tag.ofCode(in.getShort() & 0xffff);
            int permissions = in.getShort() & 7;
            int id = in.getInt();
            if (tag == null) {
                throw MetaErrors.invalid(file, "an ACL entry of an unknown tag");
            }
            list.add(new Entry(tag, tag.named() ? id : -1, permissions));
        }
        list.sort(ORDER);
        return new PosixAcl(list);
    }
}
