package com.tarn.io.file.treetest;

import com.tarn.io.file.PosixChange;
import com.tarn.io.file.PosixChangeWalker;
import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileVisitResult;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.BitSet;

/**
 * Run by {@link DirectoryStreamTest} in a JVM of a small heap: walks, streams and changes a
 * directory of {@link #ENTRIES} files named by {@link #name}, checking each name once, and
 * prints the counts. Exits non-zero (with its exception) where anything fails.
 */
public final class BigDirectory {
    static final int ENTRIES = 200_000;

    private BigDirectory() {}

    static String name(int i) {
        return String.format("f%06d", i);
    }

    /** The index of a name this class made, or -1. */
    static int index(byte[] name) {
        String text = new String(name, StandardCharsets.US_ASCII);
        return text.matches("f[0-9]{6}") ? Integer.parseInt(text.substring(1)) : -1;
    }

    /** Records a name once: false for a name seen before or not made here. */
    static boolean once(BitSet seen, PosixEntry e) {
        int i = index(e.name());
        if (i < 0 || seen.get(i)) {
            return false;
        }
        seen.set(i);
        return true;
    }

    public static void main(String[] args) throws IOException {
        Path big = Paths.get(args[0]);
        BitSet walkedNames = new BitSet(ENTRIES);
        long[] walked = {0};
        PosixFiles.walk(big, e -> {
            if (e.depth() == 1 && (!once(walkedNames, e) || !e.facts().isRegularFile())) {
                throw new IOException("walked a wrong entry: " + e);
            }
            walked[0]++;
            return FileVisitResult.CONTINUE;
        });
        long[] changed = {0};
        PosixFiles.walk(big, PosixChange.mode((mode, directory) -> directory ? 0755 : 0600)
                .visitingEveryEntry(), new PosixChangeWalker() {
                    @Override
                    public FileVisitResult visit(PosixEntry e) {
                        changed[0]++;
                        return FileVisitResult.CONTINUE;
                    }
                });
        BitSet streamedNames = new BitSet(ENTRIES);
        long streamed = 0;
        long modes = 0;
        try (DirectoryStream<PosixEntry> stream = PosixFiles.newDirectoryStream(big)) {
            for (PosixEntry e : stream) {
                if (!once(streamedNames, e)) {
                    throw new IOException("streamed a wrong entry: " + e);
                }
                streamed++;
                modes += (e.facts().mode() & 07777) == 0600 ? 1 : 0;
            }
        }
        System.out.printf("walked %d, streamed %d, changed %d, modes %d%n", walked[0], streamed,
                changed[0], modes);
    }
}
