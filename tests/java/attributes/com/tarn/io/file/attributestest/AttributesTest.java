package com.tarn.io.file.attributestest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.io.file.SystemErrors;
import com.tarn.io.file.UnixOrvane;
import com.tarn.io.file.exception.FileNotFoundException;
import com.tarn.io.file.exception.InvalidGroupException;
import com.tarn.io.file.exception.InvalidUserException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/** Permission updates, special bits, ownership and links through the Java API. */
class AttributesTest {
    @TempDir Path dir;

    interface PathCall {
        void call(String path) throws Exception;
    }

    /** Every native of these operations that takes a path, with its other arguments fixed. */
    static Map<String, PathCall> pathNatives() {
        Map<String, PathCall> natives = new LinkedHashMap<>();
        natives.put("setUserPermissions", p -> UnixOrvane.setUserPermissions(p, 7));
        natives.put("setGroupPermissions", p -> UnixOrvane.setGroupPermissions(p, 7));
        natives.put("setWorldPermissions", p -> UnixOrvane.setWorldPermissions(p, 7));
        natives.put("setPermissions", p -> UnixOrvane.setPermissions(p, 7, 5, 0));
        natives.put("isSetUIDBit", UnixOrvane::isSetUIDBit);
        natives.put("isSetGIDBit", UnixOrvane::isSetGIDBit);
        natives.put("isSetStickyBit", UnixOrvane::isSetStickyBit);
        natives.put("setUIDBit", p -> UnixOrvane.setUIDBit(p, 1));
        natives.put("setGIDBit", p -> UnixOrvane.setGIDBit(p, 1));
        natives.put("setStickyBit", p -> UnixOrvane.setStickyBit(p, 1));
        natives.put("getFileOwner", UnixOrvane::getFileOwner);
        natives.put("getFileGroup", UnixOrvane::getFileGroup);
        natives.put("setFileOwner", p -> UnixOrvane.setFileOwner(p, "0"));
        natives.put("setFileGroup", p -> UnixOrvane.setFileGroup(p, "0"));
        natives.put("isSymLink", UnixOrvane::isSymLink);
        natives.put("getSymLinkValue", UnixOrvane::getSymLinkValue);
        natives.put("createSymLink", p -> UnixOrvane.createSymLink(p, "target"));
        natives.put("symlinkDelete", UnixOrvane::symlinkDelete);
        return natives;
    }

    static <T extends OrvaneIOException> T raises(Class<T> type, int errno, Executable call) {
        T e = assertThrows(type, call);
        assertEquals(type, e.getClass(), e.getMessage());
        assertEquals(errno, e.errno(), e.getMessage());
        return e;
    }

    static int mode(Path p) throws Exception {
        return (Integer) Files.getAttribute(p, "unix:mode", LinkOption.NOFOLLOW_LINKS) & 07777;
    }

    static int uid(Path p) throws Exception {
        return (Integer) Files.getAttribute(p, "unix:uid", LinkOption.NOFOLLOW_LINKS);
    }

    static int gid(Path p) throws Exception {
        return (Integer) Files.getAttribute(p, "unix:gid", LinkOption.NOFOLLOW_LINKS);
    }

    static boolean isRoot() throws Exception {
        Path probe = Files.createTempFile("orvane", "");
        try {
            return uid(probe) == 0;
        } finally {
            Files.delete(probe);
        }
    }

    @Test
    void permissionUpdatesChangeOneClassAndKeepTheSpecialBits() throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        String path = file.toString();
        UnixOrvane.setPermissions(path, 7, 5, 5);
        UnixOrvane.setUIDBit(path, 1);
        assertEquals(04755, mode(file));
        UnixOrvane.setPermissions(path, 7, 5, 0);
        assertEquals(04750, mode(file));
        UnixOrvane.setUserPermissions(path, 5);
        UnixOrvane.setGroupPermissions(path, 7);
        UnixOrvane.setWorldPermissions(path, -1);
        assertEquals(04577, mode(file));
        assertEquals(5, UnixOrvane.getUserPermissions(path));
        assertEquals(7, UnixOrvane.getGroupPermissions(path));
        assertEquals(7, UnixOrvane.getWorldPermissions(path));
    }

    @Test
    void specialBitsAreSetClearedAndTestedOneAtATime() throws Exception {
        Path sub = Files.createDirectory(dir.resolve("sub"));
        String path = sub.toString();
        UnixOrvane.setPermissions(path, 7, 7, 7);
        UnixOrvane.setStickyBit(path, 1);
        UnixOrvane.setGIDBit(path, -1);
        UnixOrvane.setUIDBit(path, 2);
        assertEquals(07777, mode(sub));
        UnixOrvane.setGIDBit(path, 0);
        assertEquals(05777, mode(sub));
        assertEquals(1, UnixOrvane.isSetUIDBit(path));
        assertEquals(0, UnixOrvane.isSetGIDBit(path));
        assertEquals(1, UnixOrvane.isSetStickyBit(path));
    }

    @Test
    void ownershipIsReadAndChangedByNameAndId() throws Exception {
        assumeTrue(isRoot(), "changing owners needs root");
        Path file = Files.createFile(dir.resolve("file"));
        String path = file.toString();
        assertEquals(Files.getOwner(file).getName(), UnixOrvane.getFileOwner(path));
        UnixOrvane.setFileOwner(path, "4242");
        UnixOrvane.setFileGroup(path, "4343");
        assertEquals(4242, uid(file));
        assertEquals(4343, gid(file));
        UnixOrvane.setFileOwner(path, "root");
        assertEquals(0, uid(file));
        assertEquals(4343, gid(file));
        UnixOrvane.setFileGroup(path, "root");
        assertEquals(0, gid(file));
        assertEquals("root", UnixOrvane.getFileGroup(path));

        UnixOrvane.setFileOwner(path, "4242");
        raises(InvalidUserException.class, 0, () -> UnixOrvane.setFileOwner(path, ""));
        raises(InvalidUserException.class, 0, () -> UnixOrvane.setFileOwner(path, "4294967296"));
        raises(InvalidUserException.class, 0, () -> UnixOrvane.setFileOwner(path, "no-such-user"));
        raises(InvalidGroupException.class, 0, () -> UnixOrvane.setFileGroup(path, "no-such-grp"));
        assertEquals(4242, uid(file));
    }

    @Test
    void linksAreMadeReadTestedAndRemovedNeverFollowed() throws Exception {
        Path target = Files.createFile(dir.resolve("target"));
        UnixOrvane.setPermissions(target.toString(), 6, 0, 0);
        Path link = dir.resolve("link");
        UnixOrvane.createSymLink(link.toString(), "target");
        assertEquals(Paths.get("target"), Files.readSymbolicLink(link));
        assertEquals(1, UnixOrvane.isSymLink(link.toString()));
        assertEquals(0, UnixOrvane.isSymLink(target.toString()));
        assertEquals("target", UnixOrvane.getSymLinkValue(link.toString()));

        UnixOrvane.setPermissions(link.toString(), 7, 7, 7);
        UnixOrvane.setUIDBit(link.toString(), 1);
        assertEquals(0600, mode(target));
        assertEquals(7, UnixOrvane.getWorldPermissions(link.toString()));

        // Something already there stays.
        UnixOrvane.createSymLink(link.toString(), "elsewhere");
        assertEquals("target", UnixOrvane.getSymLinkValue(link.toString()));

        UnixOrvane.symlinkDelete(link.toString());
        assertFalse(Files.exists(link, LinkOption.NOFOLLOW_LINKS));
        assertTrue(Files.exists(target));
        raises(OrvaneIOException.class, SystemErrors.number("EINVAL"),
                () -> UnixOrvane.getSymLinkValue(target.toString()));
    }

    @Test
    void linkTextsOutsideTheBasicPlaneComeBackWhole() throws Exception {
        String text = "smile-\uD83D\uDE00-\u00FC";
        Path link = dir.resolve("\uD83D\uDE00");
        UnixOrvane.createSymLink(link.toString(), text);
        assertEquals(text, Files.readSymbolicLink(link).toString());
        assertEquals(text, UnixOrvane.getSymLinkValue(link.toString()));
        assertEquals(1, UnixOrvane.isSymLink(link.toString()));
    }

    @Test
    void nullArgumentsRaiseTheGeneralClassWithErrnoZero() {
        for (Map.Entry<String, PathCall> n : pathNatives().entrySet()) {
            OrvaneIOException e =
                    raises(OrvaneIOException.class, 0, () -> n.getValue().call(null));
            assertTrue(e.reason().contains("NULL"), n.getKey() + ": " + e.getMessage());
        }
        String path = dir.toString();
        raises(OrvaneIOException.class, 0, () -> UnixOrvane.setFileOwner(path, null));
        raises(OrvaneIOException.class, 0, () -> UnixOrvane.setFileGroup(path, null));
        raises(OrvaneIOException.class, 0, () -> UnixOrvane.createSymLink(path + "/l", null));
    }

    @Test
    void pathsThatNameNothingOrAreTooLongRaiseFileNotFound() throws Exception {
        Files.createFile(dir.resolve("file"));
        StringBuilder tooLong = new StringBuilder(dir.toString()).append('/');
        while (tooLong.length() < 4096) {
            tooLong.append('x');
        }
        for (Map.Entry<String, PathCall> n : pathNatives().entrySet()) {
            PathCall call = n.getValue();
            raises(FileNotFoundException.class, SystemErrors.number("ENOENT"),
                    () -> call.call(dir.resolve("missing/entry").toString()));
            raises(FileNotFoundException.class, SystemErrors.number("ENOTDIR"),
                    () -> call.call(dir.resolve("file/below").toString()));
            raises(FileNotFoundException.class, SystemErrors.number("ENAMETOOLONG"),
                    () -> call.call(tooLong.toString()));
        }
    }
}
