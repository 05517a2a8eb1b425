package com.tarn.io.file.tool;

import com.tarn.io.file.PosixEntry;
import com.tarn.io.file.PosixFiles;
import java.io.IOException;
import java.nio.file.FileSystemException;
import java.nio.file.FileVisitResult;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/** What the ACL, attribute, capability and flag commands share. */
final class MetaTool {
    private MetaTool() {}

    /** The reason of a failure, for an error line. */
    static String message(IOException e) {
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        return e.getMessage() != null ? e.getMessage() : e.toString();
    }

    static Path path(Operand operand) {
        return Paths.get(operand.path());
    }

    /** The operands' texts, in their order. */
    static List<String> texts(List<Operand> operands) {
        List<String> texts = new ArrayList<>(operands.size());
        for (Operand operand : operands) {
            texts.add(operand.path());
        }
        return texts;
    }

    /** A name as getfacl and getfattr show it: a leading '/' dropped. */
    static String shownName(String name) {
        int i = 0;
        while (i < name.length() - 1 && name.charAt(i) == '/') {
            i++;
        }
        return name.substring(i);
    }

    /**
     * The file a command line's name stands for, as Debian's ACL and attribute tools take it:
     * a symbolic link given by name is followed (those inside a tree never are).
     */
    static Path followed(Path path) throws IOException {
        return PosixFiles.facts(path).isSymbolicLink() ? path.toRealPath() : path;
    }

    /** The operand, and with recurse the tree below it, symbolic links inside left out. */
    static List<String> files(Operand operand, boolean recurse) throws IOException {
        List<String> files = new ArrayList<>();
        String top = operand.path();
        if (!recurse || !PosixFiles.facts(path(operand)).isDirectory()) {
            files.add(top);
            return files;
        }
        PosixFiles.walk(path(operand), (PosixEntry entry) -> {
            if (entry.depth() == 0 || !entry.facts().isSymbolicLink()) {
                files.add(entry.depth() == 0 ? top : entry.path().toString());
            }
            return FileVisitResult.CONTINUE;
        });
        return files;
    }
}
