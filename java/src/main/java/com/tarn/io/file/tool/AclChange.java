package com.tarn.io.file.tool;

import com.tarn.io.file.PosixAcl;
import java.util.ArrayList;
import java.util.List;

/** The ACL changes of one setfacl command line, parsed once before any file is changed. */
final class AclChange {
    private final List<PosixAcl.Entry> modify = new ArrayList<>();
    private final List<PosixAcl.Entry> modifyDefault = new ArrayList<>();
    private final List<PosixAcl.Entry> remove = new ArrayList<>();
    private final List<PosixAcl.Entry> removeDefault = new ArrayList<>();
    private final List<PosixAcl.Entry> set = new ArrayList<>();
    private final List<PosixAcl.Entry> setDefault = new ArrayList<>();
    private final boolean hasSet;
    private final boolean hasSetDefault;
    private final boolean removeAll;
    private final boolean removeDefaults;

    /** Each spec may be null; a malformed one throws IllegalArgumentException. */
    AclChange(String modifySpec, String removeSpec, String setSpec, boolean removeAll,
            boolean removeDefaults, boolean allDefault) {
        parse(modifySpec, false, allDefault, modify, modifyDefault);
        parse(removeSpec, true, allDefault, remove, removeDefault);
        parse(setSpec, false, allDefault, set, setDefault);
        this.hasSet = setSpec != null && !set.isEmpty();
        this.hasSetDefault = setSpec != null && !setDefault.isEmpty();
        this.removeAll = removeAll;
        this.removeDefaults = removeDefaults;
    }

    boolean isEmpty() {
        return modify.isEmpty() && modifyDefault.isEmpty() && remove.isEmpty()
                && removeDefault.isEmpty() && !hasSet && !hasSetDefault && !removeAll
                && !removeDefaults;
    }

    private static void parse(String spec, boolean keysOnly, boolean allDefault,
            List<PosixAcl.Entry> access, List<PosixAcl.Entry> defaults) {
        if (spec == null) {
            return;
        }
        for (String part : spec.split("[,\n]", -1)) {
            String entry = part.trim();
            if (entry.isEmpty()) {
                throw new IllegalArgumentException("malformed ACL entry \"" + part
                        + "\" in \"" + spec + "\"");
            }
            boolean isDefault = allDefault;
            if (entry.startsWith("d:") || entry.startsWith("default:")) {
                isDefault = true;
                entry = entry.substring(entry.indexOf(':') + 1);
            }
            (isDefault ? defaults : access).add(one(keysOnly ? withRights(entry) : entry));
        }
    }

    /** An entry naming what to remove, given empty rights so that it parses as any other. */
    private static String withRights(String key) {
        String[] fields = key.split(":", -1);
        boolean named = fields[0].startsWith("u") || fields[0].startsWith("g");
        if (named && fields.length == 2) {
            return key + ":-";
        }
        if (!named && fields.length <= 3) {
            return fields[0] + "::-";
        }
        return key;
    }

    private static PosixAcl.Entry one(String entry) {
        return PosixAcl.parse(entry).entries().get(0);
    }

    private static boolean hasMask(List<PosixAcl.Entry> entries) {
        for (PosixAcl.Entry e : entries) {
            if (e.tag() == PosixAcl.Tag.MASK) {
                return true;
            }
        }
        return false;
    }

    /** The new access ACL of a file whose access ACL is acl. */
    PosixAcl access(PosixAcl acl) {
        if (removeAll) {
            acl = base(acl);
        }
        return changed(acl, hasSet ? set : null, modify, remove, acl);
    }

    /** The new default ACL of a directory whose default ACL is acl and access ACL access. */
    PosixAcl defaults(PosixAcl acl, PosixAcl access) {
        if (removeAll || removeDefaults) {
            acl = PosixAcl.EMPTY;
        }
        return changed(acl, hasSetDefault ? setDefault : null, modifyDefault, removeDefault,
                access);
    }

    private static PosixAcl changed(PosixAcl acl, List<PosixAcl.Entry> replacement,
            List<PosixAcl.Entry> modify, List<PosixAcl.Entry> remove, PosixAcl access) {
        if (replacement == null && modify.isEmpty() && remove.isEmpty()) {
            return acl;
        }
        PosixAcl result = replacement != null ? PosixAcl.of(replacement) : acl;
        if (replacement == null && result.entries().isEmpty() && !modify.isEmpty()) {
            // A new default ACL starts from the owner, group and other entries of the access ACL.
            result = base(access);
        }
        for (PosixAcl.Entry e : modify) {
            result = result.with(e);
        }
        for (PosixAcl.Entry e : remove) {
            result = result.without(e.tag(), e.id());
        }
        boolean explicit = hasMask(modify) || (replacement != null && hasMask(replacement));
        return explicit || result.entries().isEmpty() ? result : result.withMask();
    }

    /** The owner, group and other entries of acl. */
    private static PosixAcl base(PosixAcl acl) {
        List<PosixAcl.Entry> base = new ArrayList<>(3);
        for (PosixAcl.Entry e : acl.entries()) {
            if (e.tag() == PosixAcl.Tag.USER_OBJ || e.tag() == PosixAcl.Tag.GROUP_OBJ
                    || e.tag() == PosixAcl.Tag.OTHER) {
                base.add(e);
            }
        }
        return PosixAcl.of(base);
    }
}
