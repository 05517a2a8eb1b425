package com.tarn.io.file;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Locale;

/**
 * The capabilities a program file grants ({@code security.capability}): the permitted and
 * inheritable sets, whether they are effective at once, and for a file written in a user
 * namespace the root id of that namespace (version 3 of the attribute). {@link #parse} takes
 * the text setcap takes, and {@link #toString()} gives the text getcap prints after the file's
 * name. An instance is immutable.
 */
public final class FileCapabilities {
    private static final String[] NAMES = {
        "cap_chown", "cap_dac_override", "cap_dac_read_search", "cap_fowner", "cap_fsetid",
        "cap_kill", "cap_setgid", "cap_setuid", "cap_setpcap", "cap_linux_immutable",
        "cap_net_bind_service", "cap_net_broadcast", "cap_net_admin", "cap_net_raw",
        "cap_ipc_lock", "cap_ipc_owner", "cap_sys_module", "cap_sys_rawio", "cap_sys_chroot",
        "cap_sys_ptrace", "cap_sys_pacct", "cap_sys_admin", "cap_sys_boot", "cap_sys_nice",
        "cap_sys_resource", "cap_sys_time", "cap_sys_tty_config", "cap_mknod", "cap_lease",
        "cap_audit_write", "cap_audit_control", "cap_setfcap", "cap_mac_override",
        "cap_mac_admin", "cap_syslog", "cap_wake_alarm", "cap_block_suspend", "cap_audit_read",
        "cap_perfmon", "cap_bpf", "cap_checkpoint_restore",
    };
    // The flag bits of one capability in the text forms.
    private static final int EFF = 1;
    private static final int PER = 2;
    private static final int INH = 4;

    private static final int REVISION_MASK = 0xff000000;
    private static final int REVISION_1 = 0x01000000;
    private static final int REVISION_2 = 0x02000000;
    private static final int REVISION_3 = 0x03000000;
    private static final int FLAG_EFFECTIVE = 0x000001;

    /** No capabilities: what a file without the attribute has. */
    public static final FileCapabilities NONE = new FileCapabilities(0, 0, 0, 0);

    private final long permitted;
    private final long inheritable;
    private final long effective;
    private final int rootId;

    private FileCapabilities(long permitted, long inheritable, long effective, int rootId) {
        this.permitted = permitted;
        this.inheritable = inheritable;
        this.effective = effective;
        this.rootId = rootId;
    }

    /**
     * Capabilities of these sets, capability n being bit n.
     *
     * @param permitted the permitted set
     * @param inheritable the inheritable set
     * @param effective whether the permitted and inheritable capabilities are effective at once
     * @return the capabilities, of no user namespace
     */
    public static FileCapabilities of(long permitted, long inheritable, boolean effective) {
        return new FileCapabilities(permitted, inheritable,
                effective ? permitted | inheritable : 0, 0);
    }

    /** @return the permitted set, capability n being bit n */
    public long permitted() {
        return permitted;
    }

    /** @return the inheritable set */
    public long inheritable() {
        return inheritable;
    }

    /** @return the effective set: empty, or the union of the other two for a file */
    public long effective() {
        return effective;
    }

    /** @return the root id of the user namespace the capabilities hold in; 0 for none */
    public int rootId() {
        return rootId;
    }

    /**
     * These capabilities for the user namespace whose root is uid rootId (written as version 3
     * of the attribute); 0 writes version 2.
     *
     * @param rootId the namespace root's uid, as seen from the file's mount
     * @return the capabilities with that root id
     */
    public FileCapabilities withRootId(int rootId) {
        return new FileCapabilities(permitted, inheritable, effective, rootId);
    }

    /** @return whether there are none */
    public boolean isEmpty() {
        return permitted == 0 && inheritable == 0 && effective == 0;
    }

    /**
     * The number of a capability's name ({@code cap_net_raw}, any case) or decimal number.
     *
     * @param name the name
     * @return its number
     * @throws IllegalArgumentException for a name of no capability
     */
    public static int number(String name) {
        for (int n = 0; n < NAMES.length; n++) {
            if (NAMES[n].equalsIgnoreCase(name)) {
                return n;
            }
        }
        if (!name.isEmpty() && name.length() <= 2 && name.chars().allMatch(Character::isDigit)) {
            int n = Integer.parseInt(name);
            if (n < 64) {
                return n;
            }
        }
        throw new IllegalArgumentException("unknown capability \"" + name + "\"");
    }

    /**
     * The name of capability n, or its number in decimal when it has none.
     *
     * @param n the number
     * @return the name
     */
    public static String name(int n) {
        return n >= 0 && n < NAMES.length ? NAMES[n] : Integer.toString(n);
    }

    /**
     * Parses setcap's text: clauses separated by spaces, each a comma-separated list of
     * capability names (or {@code all}; none for all of them), then operators {@code =},
     * {@code +} or {@code -}, each followed by flags of {@code eip}: {@code cap_net_raw+ep},
     * {@code cap_chown,cap_kill=eip cap_setuid+i}.
     *
     * @param text the text
     * @return the capabilities
     * @throws IllegalArgumentException naming an unknown capability or the malformed clause
     */
    public static FileCapabilities parse(String text) {
        return CapText.parse(text);
    }

    /** The flags (EFF, PER, INH) of capability n. */
    int flagsOf(int n) {
        long bit = 1L << n;
        return ((effective & bit) != 0 ? EFF : 0) | ((permitted & bit) != 0 ? PER : 0)
                | ((inheritable & bit) != 0 ? INH : 0);
    }

    static FileCapabilities ofFlags(int[] flags) {
        long e = 0;
        long p = 0;
        long i = 0;
        for (int n = 0; n < flags.length; n++) {
            e |= (flags[n] & EFF) != 0 ? 1L << n : 0;
            p |= (flags[n] & PER) != 0 ? 1L << n : 0;
            i |= (flags[n] & INH) != 0 ? 1L << n : 0;
        }
        return new FileCapabilities(p, i, e, 0);
    }

    static int knownCount() {
        return NAMES.length;
    }

    /** How many capabilities the running kernel knows (its cap_last_cap, plus one). */
    static int kernelCount() {
        // Read by lines: a file of /proc states no size, and a read by its size may stop short.
        try (java.io.BufferedReader in = Files.newBufferedReader(
                Paths.get("/proc/sys/kernel/cap_last_cap"), StandardCharsets.US_ASCII)) {
            String text = in.readLine();
            return Math.min(64, Integer.parseInt(text == null ? "" : text.trim()) + 1);
        } catch (IOException | RuntimeException unknown) {
            return NAMES.length;
        }
    }

    /**
     * The capabilities as getcap prints them after a file's name: {@code cap_net_raw=ep}, the
     * most common state of all capabilities first where that is shorter ({@code =ep
     * cap_sys_admin-ep}).
     */
    @Override
    public String toString() {
        return CapText.format(this, kernelCount());
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof FileCapabilities)) {
            return false;
        }
        FileCapabilities o = (FileCapabilities) other;
        return permitted == o.permitted && inheritable == o.inheritable
                && effective == o.effective && rootId == o.rootId;
    }

    @Override
    public int hashCode() {
        return Long.hashCode(permitted) * 31 + Long.hashCode(inheritable) * 7
                + Long.hashCode(effective) + rootId;
    }

    /** Whether a file can hold these: its effective set is empty or all the others. */
    boolean fitsFile() {
        return effective == 0 || effective == (permitted | inheritable);
    }

    /** The attribute value, version 3 with a root id, else version 2. */
    byte[] encode() {
        boolean v3 = rootId != 0;
        ByteBuffer out = ByteBuffer.allocate(v3 ? 24 : 20).order(ByteOrder.LITTLE_ENDIAN);
        out.putInt((v3 ? REVISION_3 : REVISION_2) | (effective != 0 ? FLAG_EFFECTIVE : 0));
        out.putInt((int) permitted).putInt((int) inheritable);
        out.putInt((int) (permitted >>> 32)).putInt((int) (inheritable >>> 32));
        if (v3) {
            out.putInt(rootId);
        }
        return out.array();
    }

    static FileCapabilities decode(byte[] value, String file) throws IOException {
        ByteBuffer in = ByteBuffer.wrap(value).order(ByteOrder.LITTLE_ENDIAN);
        int magic = value.length >= 4 ? in.getInt() : 0;
        int revision = magic & REVISION_MASK;
        int size = revision == REVISION_1 ? 12 : revision == REVISION_2 ? 20 : 24;
        if (value.length != size || (revision != REVISION_1 && revision != REVISION_2
                && revision != REVISION_3)) {
            throw MetaErrors.invalid(file, "a capability attribute of an unknown form");
        }
        long p = in.getInt() & 0xffffffffL;
        long i = in.getInt() & 0xffffffffL;
        if (revision != REVISION_1) {
            p |= (long) in.getInt() << 32;
            i |= (long) in.getInt() << 32;
        }
        int root = revision == REVISION_3 ? in.getInt() : 0;
        long e = (magic & FLAG_EFFECTIVE) != 0 ? p | i : 0;
        return new FileCapabilities(p, i, e, root);
    }

    static String flagLetters(int flags) {
        return ((flags & EFF) != 0 ? "e" : "") + ((flags & INH) != 0 ? "i" : "")
                + ((flags & PER) != 0 ? "p" : "");
    }

    static int flagOfLetter(char c) {
        switch (Character.toLowerCase(c)) {
            case 'e': return EFF;
            case 'i': return INH;
            case 'p': return PER;
            default: return 0;
        }
    }

    static String lower(String s) {
        return s.toLowerCase(Locale.ROOT);
    }
}
