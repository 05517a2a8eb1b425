package com.tarn.io.file.filesystest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assumptions.assumeFalse;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.SystemErrors;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.AccessDeniedException;
import com.tarn.io.file.exception.FileNotFoundException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileStore;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/** The mount list and the space queries, against what java.nio.file reports. */
class FileSystemQueriesTest {
    @TempDir Path dir;

    static boolean isRoot() throws IOException {
        // /proc/self belongs to the effective user of the process.
        return ((Integer) Files.getAttribute(Paths.get("/proc/self"), "unix:uid")) == 0;
    }

    /** The mount directories of /proc/self/mounts, octal escapes decoded. */
    static List<String> procMountDirs() throws IOException {
        List<String> dirs = new ArrayList<>();
        for (String line : Files.readAllLines(Paths.get("/proc/self/mounts"))) {
            String field = line.split(" ")[1];
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            for (int i = 0; i < field.length(); i++) {
                char c = field.charAt(i);
                if (c == '\\' && i + 3 < field.length()) {
                    bytes.write(Integer.parseInt(field.substring(i + 1, i + 4), 8));
                    i += 3;
                } else {
                    bytes.write(c);
                }
            }
            dirs.add(new String(bytes.toByteArray(), StandardCharsets.UTF_8));
        }
        return dirs;
    }

    @Test
    void mountListIsTheKernelsListOfThisProcess() throws Exception {
        // /etc/mtab is normally a link to /proc/self/mounts.
        assumeTrue(Files.isReadable(Paths.get("/etc/mtab")), "this system has /etc/mtab");
        assertArrayEquals(procMountDirs().toArray(new String[0]),
                UnixOrvane.getMountedFileSystems());
    }

    @Test
    void totalSpaceIsTheFileStoresForAnyPathOnIt() throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        for (Path path : new Path[] {Paths.get("/"), dir, file}) {
            assertEquals(Files.getFileStore(path).getTotalSpace(),
                    UnixOrvane.getFileSystemSize(path.toString()), path.toString());
        }
    }

    /**
     * The superuser gets every free byte, an unprivileged user only what it may use. Free space
     * moves on a live file system (other tests write to it at the same time): the answer lies
     * between the readings just before and after, in one of a few tries. The two kinds of answer
     * differ by the reserved blocks, far more than a busy file system moves in a moment.
     */
    @Test
    void freeSpaceIsWhatTheCallerMayUse() throws Exception {
        boolean root = isRoot();
        for (Path path : new Path[] {Paths.get("/"), dir}) {
            FileStore store = Files.getFileStore(path);
            String outside = null;
            for (int attempt = 0; attempt < 20; attempt++) {
                long before = root ? store.getUnallocatedSpace() : store.getUsableSpace();
                long free = UnixOrvane.getFreeSpace(path.toString());
                long after = root ? store.getUnallocatedSpace() : store.getUsableSpace();
                if (free >= Math.min(before, after) && free <= Math.max(before, after)) {
                    outside = null;
                    break;
                }
                outside = path + ": " + free + " outside [" + before + ", " + after + "]";
            }
            assertNull(outside, outside);
        }
    }

    static <T extends OrvaneIOException> void raises(Class<T> type, int errno, Executable call) {
        T raised = assertThrows(type, call);
        assertEquals(type, raised.getClass());
        assertEquals(errno, raised.errno(), raised.getMessage());
    }

    @Test
    void pathsThatNameNothingAreNotFound() throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        String missing = dir.resolve("missing").toString();
        String belowFile = file.resolve("below").toString();
        raises(FileNotFoundException.class, SystemErrors.number("ENOENT"), () -> UnixOrvane.getFreeSpace(missing));
        raises(FileNotFoundException.class, SystemErrors.number("ENOENT"), () -> UnixOrvane.getFileSystemSize(missing));
        raises(FileNotFoundException.class, SystemErrors.number("ENOTDIR"), () -> UnixOrvane.getFreeSpace(belowFile));
        raises(FileNotFoundException.class, SystemErrors.number("ENOTDIR"),
                () -> UnixOrvane.getFileSystemSize(belowFile));

        StringBuilder tooLong = new StringBuilder("/");
        while (tooLong.length() < 5000) tooLong.append("./");
        raises(FileNotFoundException.class, SystemErrors.number("ENAMETOOLONG"),
                () -> UnixOrvane.getFileSystemSize(tooLong.toString()));
    }

    @Test
    void unsearchableDirectoryIsAccessDenied() throws Exception {
        assumeFalse(isRoot(), "the superuser may search any directory");
        Path closed = Files.createDirectory(dir.resolve("closed"));
        String inside = closed.resolve("inside").toString();
        Files.setPosixFilePermissions(closed, PosixFilePermissions.fromString("---------"));
        try {
            raises(AccessDeniedException.class, SystemErrors.number("EACCES"), () -> UnixOrvane.getFreeSpace(inside));
            raises(AccessDeniedException.class, SystemErrors.number("EACCES"),
                    () -> UnixOrvane.getFileSystemSize(inside));
        } finally {
            Files.setPosixFilePermissions(closed, PosixFilePermissions.fromString("rwx------"));
        }
    }

    @Test
    void nullPathIsZeroWithoutException() throws Exception {
        assertEquals(0, UnixOrvane.getFreeSpace(null));
        assertEquals(0, UnixOrvane.getFileSystemSize(null));
    }
}
