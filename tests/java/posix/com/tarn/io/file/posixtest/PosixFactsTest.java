package com.tarn.io.file.posixtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.io.file.PosixFacts;
import com.tarn.io.file.PosixFileType;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** PosixFiles.facts against java.nio's lstat ("unix:*" attributes, never following a link). */
class PosixFactsTest {
    @TempDir Path dir;

    static void assertSameFacts(Path path, PosixFacts facts) throws IOException {
        Map<String, Object> nio = Files.readAttributes(path,
                "unix:mode,uid,gid,nlink,dev,ino,rdev,size,lastModifiedTime,lastAccessTime,ctime",
                LinkOption.NOFOLLOW_LINKS);
        String where = path.toString();
        assertEquals(nio.get("mode"), facts.mode(), where);
        assertEquals(nio.get("uid"), facts.uid(), where);
        assertEquals(nio.get("gid"), facts.gid(), where);
        assertEquals(((Number) nio.get("nlink")).longValue(), facts.linkCount(), where);
        assertEquals(nio.get("dev"), facts.device(), where);
        assertEquals(nio.get("ino"), facts.inode(), where);
        assertEquals(nio.get("rdev"), facts.rdev(), where);
        assertEquals(nio.get("size"), facts.size(), where);
        assertEquals(nio.get("lastModifiedTime"), facts.lastModifiedTime(), where);
        assertEquals(nio.get("lastAccessTime"), facts.lastAccessTime(), where);
        assertEquals(nio.get("ctime"), facts.lastChangeTime(), where);
    }

    @Test
    void everyFileTypeMatchesJavaNio() throws Exception {
        Path file = Files.write(dir.resolve("file"), new byte[] {1, 2, 3});
        Path link = Files.createSymbolicLink(dir.resolve("link"), file);
        Path fifo = dir.resolve("fifo");
        assertEquals(0, new ProcessBuilder("mkfifo", fifo.toString()).start().waitFor());
        Object[][] cases = {
            {file, PosixFileType.REGULAR_FILE},
            {dir, PosixFileType.DIRECTORY},
            {link, PosixFileType.SYMBOLIC_LINK},
            {fifo, PosixFileType.FIFO},
            {Path.of("/dev/null"), PosixFileType.CHARACTER_DEVICE},
        };
        for (Object[] c : cases) {
            Path path = (Path) c[0];
            PosixFacts facts = PosixFiles.facts(path);
            assertSame(c[1], facts.type(), path.toString());
            assertSameFacts(path, facts);
            assertEquals(facts.isOther(), c[1] == PosixFileType.FIFO
                    || c[1] == PosixFileType.CHARACTER_DEVICE, path.toString());
        }
    }

    @Test
    void timesKeepTheirNanoseconds() throws Exception {
        Path file = Files.createFile(dir.resolve("file"));
        FileTime time = FileTime.from(java.time.Instant.ofEpochSecond(1_700_000_000L, 123_456_789));
        Files.setLastModifiedTime(file, time);
        assertEquals(time, PosixFiles.facts(file).lastModifiedTime());
        assertTrue(PosixFiles.facts(file).lastModifiedTime().toInstant().getNano() == 123_456_789);
    }
}
