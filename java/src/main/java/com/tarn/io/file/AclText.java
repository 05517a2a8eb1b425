package com.tarn.io.file;

import java.nio.file.attribute.UserPrincipalNotFoundException;
import java.util.ArrayList;
import java.util.List;

/** The text forms of an ACL: setfacl's entries in, getfacl's lines out. */
final class AclText {
    private AclText() {}

    /** One entry of a text: whether it is of the default ACL, and whether it gave rights. */
    static final class Parsed {
        final boolean isDefault;
        final PosixAcl.Entry entry;

        Parsed(boolean isDefault, PosixAcl.Entry entry) {
            this.isDefault = isDefault;
            this.entry = entry;
        }
    }

    /**
     * The entries of text, separated by commas or lines, {@code #} comments left out. With
     * keysOnly, entries name what to remove ({@code u:NAME}, {@code m}) and carry no rights;
     * a {@code d[efault]:} prefix is taken where allowDefault.
     */
    static List<Parsed> parse(String text, boolean allowDefault, boolean keysOnly) {
        List<Parsed> entries = new ArrayList<>();
        for (String line : text.split("\n", -1)) {
            int hash = line.indexOf('#');
            String body = hash >= 0 ? line.substring(0, hash) : line;
            for (String part : body.split(",", -1)) {
                String entry = part.trim();
                if (!entry.isEmpty()) {
                    entries.add(entry(entry, allowDefault, keysOnly));
                } else if (!body.trim().isEmpty()) {
                    throw malformed(part, "an empty entry");
                }
            }
        }
        if (entries.isEmpty() && !keysOnly) {
            throw new IllegalArgumentException("malformed ACL text \"" + text + "\": no entry");
        }
        return entries;
    }

    static List<Parsed> parse(String text, boolean allowDefault) {
        return parse(text, allowDefault, false);
    }

    private static IllegalArgumentException malformed(String entry, String why) {
        return new IllegalArgumentException("malformed ACL entry \"" + entry + "\": " + why);
    }

    private static Parsed entry(String text, boolean allowDefault, boolean keysOnly) {
        String[] fields = text.split(":", -1);
        int at = 0;
        boolean isDefault = fields[0].equals("d") || fields[0].equals("default");
        if (isDefault) {
            if (!allowDefault) {
                throw malformed(text, "a default entry where none is taken");
            }
            at = 1;
        }
        if (at >= fields.length) {
            throw malformed(text, "no tag");
        }
        String tag = fields[at];
        PosixAcl.Tag kind;
        if (tag.equals("u") || tag.equals("user")) {
            kind = PosixAcl.Tag.USER;
        } else if (tag.equals("g") || tag.equals("group")) {
            kind = PosixAcl.Tag.GROUP;
        } else if (tag.equals("m") || tag.equals("mask")) {
            kind = PosixAcl.Tag.MASK;
        } else if (tag.equals("o") || tag.equals("other")) {
            kind = PosixAcl.Tag.OTHER;
        } else {
            throw malformed(text, "unknown tag \"" + tag + "\"");
        }
        int rest = fields.length - at - 1;
        boolean named = kind == PosixAcl.Tag.USER || kind == PosixAcl.Tag.GROUP;
        String name = checkedName(text, fields, at, rest, named, keysOnly);
        int id = -1;
        if (named && !name.isEmpty()) {
            id = idOf(text, name, kind == PosixAcl.Tag.GROUP);
        } else if (kind == PosixAcl.Tag.USER) {
            kind = PosixAcl.Tag.USER_OBJ;
        } else if (kind == PosixAcl.Tag.GROUP) {
            kind = PosixAcl.Tag.GROUP_OBJ;
        }
        int permissions = keysOnly ? 0 : permissions(text, fields[fields.length - 1]);
        return new Parsed(isDefault, PosixAcl.Entry.of(kind, id, permissions));
    }

    /**
     * The name field: users and groups give {@code TAG:NAME:RIGHTS} ({@code TAG:NAME} when
     * only naming an entry); mask and other {@code TAG::RIGHTS} or {@code TAG:RIGHTS}, and
     * when only named, {@code TAG} with up to two empty fields.
     */
    private static String checkedName(String text, String[] fields, int at, int rest,
            boolean named, boolean keysOnly) {
        boolean fits;
        if (named) {
            fits = rest == (keysOnly ? 1 : 2);
        } else if (keysOnly) {
            fits = rest <= 2;
            for (int i = at + 1; i < fields.length; i++) {
                fits &= fields[i].isEmpty();
            }
        } else {
            fits = rest == 1 || (rest == 2 && fields[at + 1].isEmpty());
        }
        if (!fits) {
            throw malformed(text, "wrong fields for its tag");
        }
        return named ? fields[at + 1] : "";
    }

    private static int idOf(String text, String name, boolean group) {
        try {
            return group ? PosixFiles.lookupGroup(name).gid() : PosixFiles.lookupUser(name).uid();
        } catch (UserPrincipalNotFoundException unknown) {
            throw malformed(text, "no " + (group ? "group" : "user") + " named \"" + name + "\"");
        }
    }

    private static int permissions(String entry, String text) {
        if (text.length() == 1 && text.charAt(0) >= '0' && text.charAt(0) <= '7') {
            return text.charAt(0) - '0';
        }
        int bits = 0;
        for (int i = 0; i < text.length(); i++) {
            switch (text.charAt(i)) {
                case 'r': bits |= 4; break;
                case 'w': bits |= 2; break;
                case 'x': bits |= 1; break;
                case '-': break;
                default:
                    throw malformed(entry, "'" + text.charAt(i) + "' is no permission");
            }
        }
        return bits;
    }

    /** The lines getfacl prints for acl, each after prefix ("default:" or ""). */
    static String format(PosixAcl acl, String prefix, boolean numeric) {
        PosixAcl.Entry mask = acl.entry(PosixAcl.Tag.MASK, -1);
        StringBuilder text = new StringBuilder();
        for (PosixAcl.Entry e : acl.entries()) {
            text.append(prefix).append(word(e.tag())).append(':');
            if (e.tag() == PosixAcl.Tag.USER || e.tag() == PosixAcl.Tag.GROUP) {
                text.append(numeric ? Integer.toString(e.id()) : name(e));
            }
            text.append(':').append(PosixAcl.rwx(e.permissions()));
            boolean groupClass = e.tag() == PosixAcl.Tag.USER || e.tag() == PosixAcl.Tag.GROUP
                    || e.tag() == PosixAcl.Tag.GROUP_OBJ;
            if (mask != null && groupClass && (e.permissions() & ~mask.permissions()) != 0) {
                text.append("\t#effective:")
                        .append(PosixAcl.rwx(e.permissions() & mask.permissions()));
            }
            text.append('\n');
        }
        return text.toString();
    }

    private static String word(PosixAcl.Tag tag) {
        switch (tag) {
            case USER_OBJ:
            case USER:
                return "user";
            case GROUP_OBJ:
            case GROUP:
                return "group";
            case MASK:
                return "mask";
            default:
                return "other";
        }
    }

    private static String name(PosixAcl.Entry e) {
        String name = PosixNative.nameOfId(e.id(), e.tag() == PosixAcl.Tag.GROUP);
        return name != null ? name : Integer.toUnsignedString(e.id());
    }
}
