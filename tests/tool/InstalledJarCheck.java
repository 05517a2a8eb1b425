import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.FileNotFoundException;

/**
 * A Java program with nothing but the installed orvane.jar (and itself) on its class path:
 * prints a file's triplets, the errno of a missing file and where the library came from.
 */
public final class InstalledJarCheck {
    private InstalledJarCheck() {}

    public static void main(String[] args) throws Exception {
        String path = args[0];
        System.out.println("triplets " + UnixOrvane.getUserPermissions(path)
                + UnixOrvane.getGroupPermissions(path) + UnixOrvane.getWorldPermissions(path));
        try {
            UnixOrvane.getFileOwner(path + "/missing");
        } catch (FileNotFoundException e) {
            System.out.println("missing errno " + e.errno());
        }
        System.out.println("loaded from " + NativeLoader.loadedFrom());
    }
}
