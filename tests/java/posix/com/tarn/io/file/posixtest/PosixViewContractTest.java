package com.tarn.io.file.posixtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.GroupPrincipal;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipalLookupService;
import java.time.Instant;
import java.util.Set;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.EnumSource;

/**
 * The PosixFileAttributeView contract, the same cases run against java.nio's NOFOLLOW_LINKS
 * view and PosixFiles.view. Where the two differ by design, the case says so and checks each:
 * <ul>
 *   <li>setPermissions keeps the set-id and sticky bits (java.nio's clears them);
 *   <li>setPermissions of a symbolic link fails with EOPNOTSUPP, as the kernel answers
 *       (java.nio's fails with ELOOP on JDK 17; on JDK 25 it changes the link's target).
 * </ul>
 */
class PosixViewContractTest {
    @TempDir Path dir;

    enum View {
        JAVA_NIO {
            @Override
            PosixFileAttributeView of(Path path) {
                return Files.getFileAttributeView(path, PosixFileAttributeView.class,
                        LinkOption.NOFOLLOW_LINKS);
            }
        },
        POSIX_FILES {
            @Override
            PosixFileAttributeView of(Path path) {
                return PosixFiles.view(path);
            }
        };

        abstract PosixFileAttributeView of(Path path);
    }

    static int mode(Path path) throws IOException {
        return (Integer) Files.getAttribute(path, "unix:mode", LinkOption.NOFOLLOW_LINKS) & 07777;
    }

    @ParameterizedTest
    @EnumSource(View.class)
    void readsTheFileItselfNeverALinksTarget(View view) throws Exception {
        Path file = Files.write(dir.resolve("file"), new byte[] {1, 2, 3, 4});
        Path link = Files.createSymbolicLink(dir.resolve("link"), file);
        assertEquals("posix", view.of(file).name());
        for (Path path : new Path[] {file, link, dir}) {
            PosixFileAttributes a = view.of(path).readAttributes();
            PosixFileAttributes nio = Files.readAttributes(path, PosixFileAttributes.class,
                    LinkOption.NOFOLLOW_LINKS);
            assertEquals(nio.isRegularFile(), a.isRegularFile(), path.toString());
            assertEquals(nio.isDirectory(), a.isDirectory());
            assertEquals(nio.isSymbolicLink(), a.isSymbolicLink());
            assertEquals(nio.isOther(), a.isOther());
            assertEquals(nio.size(), a.size());
            assertEquals(nio.lastModifiedTime(), a.lastModifiedTime());
            assertEquals(nio.lastAccessTime(), a.lastAccessTime());
            assertEquals(nio.permissions(), a.permissions());
            assertEquals(nio.owner().getName(), a.owner().getName());
            assertEquals(nio.group().getName(), a.group().getName());
            assertEquals(nio.owner().getName(), view.of(path).getOwner().getName());
            assertEquals(a.fileKey(), view.of(path).readAttributes().fileKey());
        }
        assertThrows(NoSuchFileException.class,
                () -> view.of(dir.resolve("missing")).readAttributes());
    }

    @ParameterizedTest
    @EnumSource(View.class)
    void setPermissionsWritesTheNineBits(View view) throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        Set<PosixFilePermission> wanted = PosixFilePermissions.fromString("rwxr-x--x");
        view.of(file).setPermissions(wanted);
        assertEquals(wanted, Files.getPosixFilePermissions(file));

        // By design: the set-id and sticky bits stay in PosixFiles' view.
        PosixFiles.setMode(file, 07700);
        view.of(file).setPermissions(wanted);
        assertEquals(view == View.POSIX_FILES ? 07751 : 0751, mode(file));
    }

    @ParameterizedTest
    @EnumSource(View.class)
    void setPermissionsOfALinkFailsAndLeavesTheTarget(View view) throws Exception {
        // JDK 25's java.nio no longer refuses: it follows the link and changes the target.
        assumeTrue(view == View.POSIX_FILES || Runtime.version().feature() < 25,
                "java.nio of JDK " + Runtime.version().feature() + " follows the link");
        Path file = Files.createFile(dir.resolve("file"));
        Files.setPosixFilePermissions(file, PosixFilePermissions.fromString("rw-------"));
        Path link = Files.createSymbolicLink(dir.resolve("link"), file);
        Set<PosixFilePermission> all = PosixFilePermissions.fromString("rwxrwxrwx");
        if (view == View.POSIX_FILES) {
            FileSystemException e = assertThrows(FileSystemException.class,
                    () -> view.of(link).setPermissions(all));
            assertEquals(link.toString(), e.getFile());
            assertTrue(e.getReason().endsWith("(EOPNOTSUPP)"), e.getReason());
            assertEquals(0600, mode(file));
        } else {
            // java.nio's answer depends on the JDK: 17 throws (ELOOP from its O_NOFOLLOW open)
            // and leaves the target; 25 returns without a word, having changed the target
            // (NOFOLLOW_LINKS notwithstanding). Only the first is the contract.
            try {
                view.of(link).setPermissions(all);
                assertEquals(0777, mode(file), "no exception: the target was changed");
            } catch (FileSystemException expected) {
                assertEquals(link.toString(), expected.getFile());
                assertEquals(0600, mode(file));
            }
        }
    }

    @ParameterizedTest
    @EnumSource(View.class)
    void setTimesChangesTheGivenTimesOfTheLinkItself(View view) throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        Path link = Files.createSymbolicLink(dir.resolve("link"), file);
        FileTime fileTime = Files.getLastModifiedTime(file);
        FileTime modified = FileTime.from(Instant.ofEpochSecond(1_000_000_000L, 5_000));
        FileTime accessed = FileTime.from(Instant.ofEpochSecond(1_100_000_000L, 7_000));
        view.of(link).setTimes(modified, accessed, null);
        PosixFileAttributes a = Files.readAttributes(link, PosixFileAttributes.class,
                LinkOption.NOFOLLOW_LINKS);
        assertEquals(modified, a.lastModifiedTime());
        assertEquals(accessed, a.lastAccessTime());
        assertEquals(fileTime, Files.getLastModifiedTime(file));
        // null leaves a time as it is.
        FileTime later = FileTime.from(Instant.ofEpochSecond(1_200_000_000L));
        view.of(link).setTimes(later, null, null);
        a = Files.readAttributes(link, PosixFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        assertEquals(later, a.lastModifiedTime());
        assertEquals(accessed, a.lastAccessTime());
    }

    @ParameterizedTest
    @EnumSource(View.class)
    void ownerAndGroupChangeTheLinkItself(View view) throws Exception {
        assumeTrue(PosixFilesTest.isRoot());
        Path file = Files.createFile(dir.resolve("file"));
        Path link = Files.createSymbolicLink(dir.resolve("link"), file);
        UserPrincipalLookupService names = dir.getFileSystem().getUserPrincipalLookupService();
        view.of(link).setOwner(names.lookupPrincipalByName("nobody"));
        GroupPrincipal group = view == View.POSIX_FILES ? PosixFiles.lookupGroup("4003")
                : names.lookupPrincipalByGroupName("4003");
        view.of(link).setGroup(group);
        assertEquals(65534, Files.getAttribute(link, "unix:uid", LinkOption.NOFOLLOW_LINKS));
        assertEquals(4003, Files.getAttribute(link, "unix:gid", LinkOption.NOFOLLOW_LINKS));
        assertEquals(0, Files.getAttribute(file, "unix:uid"));
        assertEquals(0, Files.getAttribute(file, "unix:gid"));
    }
}
