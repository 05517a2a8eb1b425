package com.tarn.io.file;

import java.io.File;
import java.io.FileOutputStream;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.CodeSource;
import java.util.List;
import java.util.Set;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * Writes a library to a private directory of its own, loads it from there and deletes both.
 *
 * <p>Only a directory chain that no other user can change is used: the base directory (the
 * property {@value NativeLoader#EXTRACT_DIR_PROPERTY}, else {@code java.io.tmpdir}) and every
 * directory above it must be owned by root or by this process's user and not writable by group
 * or others unless sticky. Inside it the loader creates a directory of mode 0700 exclusively
 * (mkdir fails on an existing name) and in it the file exclusively. Nobody else can then move
 * either of them or write into the directory, so the file loaded is the one written; just
 * before loading, the loader checks once more that the directory and the file are the ones it
 * created (owner, mode, device and inode).
 *
 * <p>The name of the directory is made of the process id, the nano clock and a counter, so no
 * random number generator has to be seeded on the load path; an existing name (planted or left
 * over) only makes it try the next one.
 */
final class LibraryExtractor {
    static final String COPY_NAME = "libOrvane.so.1";

    private static final int NAME_TRIES = 100;
    private static final AtomicInteger COUNTER = new AtomicInteger();
    private static final FileAttribute<Set<PosixFilePermission>> OWNER_ONLY_DIRECTORY =
            PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------"));
    private static final Set<PosixFilePermission> OWNER_ONLY_FILE =
            PosixFilePermissions.fromString("rw-------");

    /** Loads the file with System.load, or says why it failed. */
    interface Loader {
        void load(Path file);
    }

    private LibraryExtractor() {}

    /**
     * The resource of {@code owner}, read from its jar through ZipFile when it comes from one:
     * a few milliseconds cheaper on the load path than the URL connection of
     * getResourceAsStream, which is what any other class path gets.
     */
    static InputStream openResource(Class<?> owner, String resource) {
        try {
            CodeSource source = owner.getProtectionDomain().getCodeSource();
            URL location = source == null ? null : source.getLocation();
            if (location != null && "file".equals(location.getProtocol())
                    && location.getPath().endsWith(".jar")) {
                File jar = new File(location.toURI());
                if (jar.isFile()) {
                    ZipFile zip = new ZipFile(jar);
                    ZipEntry entry = zip.getEntry(resource.substring(1));
                    if (entry == null) {
                        zip.close();
                        return null;
                    }
                    return new FilterInputStream(zip.getInputStream(entry)) {
                        @Override
                        public void close() throws IOException {
                            try {
                                super.close();
                            } finally {
                                zip.close();
                            }
                        }
                    };
                }
            }
        } catch (IOException | URISyntaxException | IllegalArgumentException
                | SecurityException e) {
            // The class loader's way below.
        }
        return owner.getResourceAsStream(resource);
    }

    /** The directory copies go to: the property, else java.io.tmpdir, made absolute. */
    static Path configuredBase() {
        String configured = System.getProperty(NativeLoader.EXTRACT_DIR_PROPERTY);
        if (configured == null || configured.isEmpty()) {
            configured = System.getProperty("java.io.tmpdir");
        }
        return Paths.get(configured).toAbsolutePath();
    }

    /**
     * Writes {@code in} (closed here) to a new private directory under the trusted base, loads
     * it and deletes the file and the directory: the loaded mapping outlives the file, and no
     * other process or class loader ever sees the same copy.
     *
     * @param source what is copied, for the messages
     * @throws IOException when the base is refused, or the copy cannot be made or has changed
     * @throws UnsatisfiedLinkError when the copy does not load (the loader's own error)
     */
    static void loadCopy(InputStream in, String source, Loader loader) throws IOException {
        Throwable failure = null;
        Path dir = null;
        Path copy = null;
        try (InputStream input = in) {
            int euid = FileTrust.effectiveUid();
            Path base = trustedBase(configuredBase(), euid);
            dir = createPrivateDirectory(base, source);
            FileTrust.Facts dirFacts = lstat(dir);
            checkPrivate(dir, dirFacts, euid, true);
            copy = dir.resolve(COPY_NAME);
            FileTrust.Facts written = write(input, copy, base);
            // Nobody else can rename in the base or write in the private directory, so these
            // hold; they are checked again because a wrong answer would run foreign code.
            FileTrust.Facts dirNow = lstat(dir);
            FileTrust.Facts copyNow = lstat(copy);
            if (!dirNow.sameFile(dirFacts) || !copyNow.sameFile(written)
                    || copyNow.size != written.size || !copyNow.isRegular()) {
                throw new IOException("the copy in " + dir + " is no longer the file written"
                        + " there; it was not loaded; " + ownDirectory());
            }
            checkPrivate(dir, dirNow, euid, true);
            checkPrivate(copy, copyNow, euid, false);
            loadChecked(loader, copy, base);
        } catch (IOException | RuntimeException | Error e) {
            failure = e;
            throw e;
        } finally {
            cleanUp(copy, dir, failure);
        }
    }

    /**
     * The real path of {@code base} once it and every directory above it are trusted.
     *
     * @throws IOException naming the directory, its owner and mode, the rule and the property
     *     when they are not
     */
    static Path trustedBase(Path base, int euid) throws IOException {
        FileTrust.Facts facts;
        Path real;
        try {
            facts = FileTrust.lstat(base);
            real = base.toRealPath();
        } catch (IOException e) {
            throw new IOException("cannot use " + base + " to extract the library ("
                    + describe(e) + "); set " + NativeLoader.EXTRACT_DIR_PROPERTY
                    + " to a writable directory", e);
        }
        if (facts.isLink() && !FileTrust.trustedOwner(facts, euid)) {
            throw new IOException("refusing to extract the library into " + base
                    + ": it is a symbolic link " + facts.ownerAndMode() + "; " + baseRule(euid));
        }
        String wrong = FileTrust.untrustedInChain(real, euid, FileTrust.Rule.STICKY_ALLOWED);
        if (wrong != null) {
            String named = real.equals(base) ? base.toString() : base + " (" + real + ")";
            throw new IOException("refusing to extract the library into " + named + ": "
                    + wrong + "; " + baseRule(euid));
        }
        return real;
    }

    private static String baseRule(int euid) {
        return "the directory the library is extracted into and every directory above it must be "
                + FileTrust.Rule.STICKY_ALLOWED.describe(euid) + "; set "
                + NativeLoader.EXTRACT_DIR_PROPERTY + " to such a directory";
    }

    private static Path createPrivateDirectory(Path base, String source) throws IOException {
        String prefix = "orvane-" + processId() + "-";
        IOException last = null;
        for (int i = 0; i < NAME_TRIES; i++) {
            Path dir = base.resolve(prefix + Long.toHexString(System.nanoTime()) + "-"
                    + COUNTER.incrementAndGet());
            try {
                return Files.createDirectory(dir, OWNER_ONLY_DIRECTORY);
            } catch (FileAlreadyExistsException e) {
                last = e;
            } catch (IOException e) {
                last = e;
                break;
            }
        }
        throw new IOException("cannot create a directory in " + base + " to extract " + source
                + " (" + describe(last) + "); set " + NativeLoader.EXTRACT_DIR_PROPERTY
                + " to a writable directory", last);
    }

    /** What to do when the extraction directory is not this user's alone. */
    private static String ownDirectory() {
        return "set " + NativeLoader.EXTRACT_DIR_PROPERTY + " to a directory of this user's own";
    }

    /** lstat of a file the extraction made, the failure naming it and the property. */
    private static FileTrust.Facts lstat(Path path) throws IOException {
        try {
            return FileTrust.lstat(path);
        } catch (IOException e) {
            throw new IOException("cannot read the status of " + path + " (" + describe(e)
                    + "); it was not loaded; " + ownDirectory(), e);
        }
    }

    private static void checkPrivate(Path path, FileTrust.Facts facts, int euid, boolean dir)
            throws IOException {
        boolean kind = dir ? facts.isDirectory() : facts.isRegular();
        if (!kind || facts.uid != euid || (facts.mode & 077) != 0) {
            throw new IOException("the private " + (dir ? "directory " : "copy ") + path
                    + " is " + facts.ownerAndMode() + ", not this process's (uid " + euid
                    + ") alone; it was not loaded; " + ownDirectory());
        }
    }

    /**
     * Copies {@code in} to a new file of mode 0600 and returns its facts once closed. The file
     * is created exclusively (O_EXCL) and written through java.io, whose classes are set up at
     * start, where NIO's channels would cost milliseconds on the load path; inside the private
     * directory nobody else can put a name between the two.
     */
    private static FileTrust.Facts write(InputStream in, Path copy, Path base)
            throws IOException {
        File file = copy.toFile();
        try {
            if (!file.createNewFile()) {
                throw new FileAlreadyExistsException(copy.toString());
            }
            Files.setPosixFilePermissions(copy, OWNER_ONLY_FILE);
            try (FileOutputStream out = new FileOutputStream(file)) {
                byte[] buffer = new byte[65536];
                for (int n; (n = in.read(buffer)) > 0; ) {
                    out.write(buffer, 0, n);
                }
            }
        } catch (IOException e) {
            throw new IOException("cannot write the library to " + base + " (" + describe(e)
                    + "); set " + NativeLoader.EXTRACT_DIR_PROPERTY + " to a directory with room"
                    + " on a file system that allows executing", e);
        }
        return lstat(copy);
    }

    private static void loadChecked(Loader loader, Path copy, Path base) {
        try {
            loader.load(copy);
        } catch (UnsatisfiedLinkError e) {
            List<String> mountinfo = NativeLoader.procLines("mountinfo");
            if (NativePlatform.onNoexecMount(base.toString(), mountinfo)) {
                UnsatisfiedLinkError error = new UnsatisfiedLinkError(base + " is on a file system"
                        + " mounted noexec, so the library extracted there cannot be loaded; set "
                        + NativeLoader.EXTRACT_DIR_PROPERTY + " to a directory on a file system"
                        + " that allows executing (" + e.getMessage() + ")");
                error.initCause(e);
                throw error;
            }
            UnsatisfiedLinkError error = new UnsatisfiedLinkError("the library extracted into "
                    + base + " does not load (" + e.getMessage() + "); set "
                    + NativeLoader.LIBRARY_PATH_PROPERTY + " to a libOrvane.so.1 built for this"
                    + " platform, or " + NativeLoader.EXTRACT_DIR_PROPERTY + " to a directory on"
                    + " a file system that allows loading libraries");
            error.initCause(e);
            throw error;
        }
    }

    /**
     * Deletes the copy and its directory. With a failure on its way, what goes wrong here is
     * added to it as suppressed and never replaces it; after a load, a file that cannot be
     * deleted now is deleted when the virtual machine exits.
     */
    private static void cleanUp(Path copy, Path dir, Throwable failure) {
        IOException trouble = null;
        for (Path path : new Path[] {copy, dir}) {
            if (path == null) {
                continue;
            }
            try {
                Files.deleteIfExists(path);
            } catch (IOException e) {
                if (failure != null) {
                    failure.addSuppressed(e);
                } else {
                    trouble = e;
                }
            }
        }
        if (trouble != null) {
            // Loaded, but something is left: the exit removes it, the load stands.
            for (Path path : new Path[] {dir, copy}) {
                if (path != null && Files.exists(path, LinkOption.NOFOLLOW_LINKS)) {
                    path.toFile().deleteOnExit();
                }
            }
        }
    }

    /** This process's id, from the /proc/self link; Java 8 has no ProcessHandle. */
    private static String processId() {
        try {
            return Files.readSymbolicLink(Paths.get("/proc/self")).toString();
        } catch (IOException | UnsupportedOperationException | SecurityException e) {
            return "0";
        }
    }

    static String describe(IOException e) {
        if (e == null) {
            return "no name was free";
        }
        String message = e.getMessage();
        return e.getClass().getSimpleName() + (message == null ? "" : ": " + message);
    }
}
