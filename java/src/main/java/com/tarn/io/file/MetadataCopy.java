package com.tarn.io.file;

import java.io.IOException;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Collections;
import java.util.EnumSet;
import java.util.List;
import java.util.Set;

/**
 * Copies every permission fact of one file to another, in the order that keeps each: owner and
 * group first (a change of owner clears the set-id bits and the capabilities), then the
 * extended attributes, the ACLs, the mode with its set-id bits, the capabilities, the times,
 * and the inode flags last (an immutable file takes no further change). Each fact that cannot
 * be copied is reported and the others are still copied.
 */
final class MetadataCopy {
    /** The flags chattr can change; the others (extents, indexed, ...) are the file system's. */
    private static final Set<InodeFlag> SETTABLE = EnumSet.complementOf(EnumSet.of(
            InodeFlag.ENCRYPTED, InodeFlag.INDEXED, InodeFlag.EXTENTS, InodeFlag.INLINE_DATA,
            InodeFlag.VERITY));

    private final PosixMeta from;
    private final PosixMeta to;
    private final List<IOException> problems = new ArrayList<>();

    private MetadataCopy(PosixMeta from, PosixMeta to) {
        this.from = from;
        this.to = to;
    }

    private interface Step {
        void run() throws IOException;
    }

    private void step(Step step) {
        try {
            step.run();
        } catch (IOException e) {
            problems.add(e);
        }
    }

    static List<IOException> copy(byte[] fromBytes, String fromText, byte[] toBytes,
            String toText) throws IOException {
        return copy(new PosixMeta(fromBytes, fromText), new PosixMeta(toBytes, toText));
    }

    /** The copy between two files however each is named (a root's paths, say). */
    static List<IOException> copy(PosixMeta from, PosixMeta to) throws IOException {
        PosixFacts facts = from.facts();
        MetadataCopy copy = new MetadataCopy(from, to);
        copy.run(facts);
        return Collections.unmodifiableList(copy.problems);
    }

    private void run(PosixFacts facts) {
        boolean link = facts.isSymbolicLink();
        step(() -> to.setOwnerIds(facts.uid(), facts.gid()));
        step(this::attributes);
        if (!link) {
            step(() -> to.setAcl(from.acl()));
            if (facts.isDirectory()) {
                step(() -> to.setDefaultAcl(from.defaultAcl()));
            }
            step(() -> to.setMode(facts.mode() & 07777));
            step(() -> {
                FileCapabilities caps = from.capabilities();
                if (!caps.isEmpty()) {
                    to.setCapabilities(caps);
                }
            });
        }
        step(() -> times(facts));
        if (facts.isRegularFile() || facts.isDirectory()) {
            step(this::flags);
        }
    }

    /** Every attribute but the ACLs and capabilities, which have steps of their own. */
    private void attributes() throws IOException {
        for (String name : from.names()) {
            if (!name.equals(PosixMeta.ACCESS_ACL) && !name.equals(PosixMeta.DEFAULT_ACL)
                    && !name.equals(PosixMeta.CAPABILITY)) {
                step(() -> {
                    byte[] value = from.valueOrNull(name);
                    if (value != null) {
                        to.set(name, value);
                    }
                });
            }
        }
    }

    private void times(PosixFacts facts) throws IOException {
        Instant access = facts.lastAccessTime().toInstant();
        Instant modified = facts.lastModifiedTime().toInstant();
        to.setTimes(new long[] {access.getEpochSecond(), access.getNano(),
                modified.getEpochSecond(), modified.getNano()});
    }

    private void flags() throws IOException {
        Set<InodeFlag> source;
        try {
            source = from.inodeFlags();
        } catch (IOException none) {
            // A file system without inode flags gives the copy none to carry.
            if (none instanceof PosixException && isUnsupported((PosixException) none)) {
                return;
            }
            throw none;
        }
        Set<InodeFlag> wanted = EnumSet.noneOf(InodeFlag.class);
        wanted.addAll(source);
        wanted.retainAll(SETTABLE);
        if (wanted.isEmpty()) {
            return;
        }
        Set<InodeFlag> target = EnumSet.noneOf(InodeFlag.class);
        target.addAll(to.inodeFlags());
        target.removeAll(SETTABLE);
        target.addAll(wanted);
        to.setInodeFlags(target);
    }

    private static boolean isUnsupported(PosixException e) {
        String name = e.errnoName();
        return name.equals("ENOTTY") || name.equals("EOPNOTSUPP") || name.equals("ENOSYS");
    }
}
