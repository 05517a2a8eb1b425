package com.tarn.io.file.treetest;

import java.io.IOException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Map;

/** Every entry of a tree with its mode, owner, group, change time and link text. */
final class Snapshot {
    private Snapshot() {}

    static String of(Path top) throws IOException {
        StringBuilder out = new StringBuilder();
        Files.walkFileTree(top, new SimpleFileVisitor<Path>() {
            @Override
            public FileVisitResult preVisitDirectory(Path d, BasicFileAttributes a)
                    throws IOException {
                add(d);
                return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult visitFile(Path f, BasicFileAttributes a) throws IOException {
                add(f);
                return FileVisitResult.CONTINUE;
            }

            private void add(Path p) throws IOException {
                Map<String, Object> a = Files.readAttributes(p, "unix:mode,uid,gid,ctime",
                        LinkOption.NOFOLLOW_LINKS);
                out.append(p).append(' ').append(a).append(
                        Files.isSymbolicLink(p) ? " -> " + Files.readSymbolicLink(p) : "")
                        .append('\n');
            }
        });
        return out.toString();
    }
}
