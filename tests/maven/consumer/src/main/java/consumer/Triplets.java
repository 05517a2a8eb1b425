package consumer;

import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.OrvaneIOException;

/** A file's three permission triplets as one octal text, such as "640". */
public final class Triplets {
    private Triplets() {}

    public static String of(String path) throws OrvaneIOException {
        return "" + UnixOrvane.getUserPermissions(path) + UnixOrvane.getGroupPermissions(path)
                + UnixOrvane.getWorldPermissions(path);
    }
}
