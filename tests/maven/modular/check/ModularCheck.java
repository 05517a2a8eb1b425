package check;

import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.FileNotFoundException;

/** Prints a file's triplets, the errno of a missing file, and the module Orvane came from. */
public final class ModularCheck {
    private ModularCheck() {}

    public static void main(String[] args) throws Exception {
        String path = args[0];
        System.out.println("triplets " + UnixOrvane.getUserPermissions(path)
                + UnixOrvane.getGroupPermissions(path) + UnixOrvane.getWorldPermissions(path));
        try {
            UnixOrvane.isSymLink(path + "/missing");
        } catch (FileNotFoundException e) {
            System.out.println("missing errno " + e.errno());
        }
        System.out.println("module " + UnixOrvane.class.getModule().getName());
        System.out.println("loaded from " + NativeLoader.loadedFrom());
    }
}
