package com.tarn.io.file.tool;

import java.io.ByteArrayOutputStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The text of {@code ln -sr}: TARGET as seen from the new link's directory. */
final class LnRelative {
    private LnRelative() {}

    /** TARGET as seen from the link's directory, both resolved as readlink -m resolves: each
     * name as the directories hold it. */
    static byte[] of(byte[] target, byte[] link) {
        try {
            byte[] to = Canonical.of(target, Canonical.Mode.MISSING);
            byte[] from = Canonical.of(Canonical.parentOf(link), Canonical.Mode.MISSING);
            List<byte[]> toNames = names(to);
            List<byte[]> fromNames = names(from);
            int common = 0;
            while (common < toNames.size() && common < fromNames.size()
                    && Arrays.equals(toNames.get(common), fromNames.get(common))) {
                common++;
            }
            ByteArrayOutputStream text = new ByteArrayOutputStream();
            for (int i = common; i < fromNames.size(); i++) {
                text.write('.');
                text.write('.');
                text.write('/');
            }
            for (int i = common; i < toNames.size(); i++) {
                byte[] name = toNames.get(i);
                text.write(name, 0, name.length);
                text.write('/');
            }
            byte[] bytes = text.toByteArray();
            return bytes.length == 0 ? new byte[] {'.'}
                    : Arrays.copyOf(bytes, bytes.length - 1);
        } catch (Canonical.Failure e) {
            return target;
        }
    }

    /** The names of an absolute canonical path. */
    private static List<byte[]> names(byte[] path) {
        List<byte[]> names = new ArrayList<>();
        int start = 1;
        for (int i = 1; i <= path.length; i++) {
            if (i == path.length || path[i] == '/') {
                if (i > start) {
                    names.add(Arrays.copyOfRange(path, start, i));
                }
                start = i + 1;
            }
        }
        return names;
    }
}
