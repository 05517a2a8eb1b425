// The floor of a walk, for com.tarn.io.file.bench.FloorWalk: the system calls
// a C program makes to walk a tree and read every entry's full status, never
// following a link: each directory opened relative to its parent's descriptor
// (openat, O_NOFOLLOW), its names read with getdents64 into a 32 KiB buffer of
// its level, and each entry's status read with fstatat relative to it. Nothing
// else: no names kept, no paths made.
#include <fcntl.h>
#include <jni.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

bool dot_or_dotdot(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Where each walk's sum goes, so that no status read is left out by the compiler.
volatile long long walk_sink;

// What the walk read.
struct Walked {
    long entries = 0;
    long long sum = 0;
    void take(const struct stat &st) {
        ++entries;
        sum += st.st_mode + st.st_size + st.st_mtim.tv_nsec + st.st_uid;
    }
};

// The entries below the directory fd (which it closes), depth-first; buffers
// holds one getdents64 buffer a level, made once.
void walk(int fd, std::size_t level, std::vector<std::vector<char>> &buffers, Walked &walked) {
    if (buffers.size() <= level) buffers.emplace_back(32768);
    for (;;) {
        char *buffer = buffers[level].data();
        const long got = syscall(SYS_getdents64, fd, buffer, buffers[level].size());
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const LinuxDirent64 *>(buffer + at);
            at += entry->d_reclen;
            if (dot_or_dotdot(entry->d_name)) continue;
            struct stat st;
            if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            walked.take(st);
            if (!S_ISDIR(st.st_mode)) continue;
            const int child =
                openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) walk(child, level + 1, buffers, walked);
        }
    }
    close(fd);
}

}  // namespace

extern "C" {

// The entries of the tree at top, itself included (-1 when top cannot be read).
JNIEXPORT jlong JNICALL Java_com_tarn_io_file_bench_FloorWalk_walk(JNIEnv *env, jclass,
                                                                   jstring top) {
    const char *path = env->GetStringUTFChars(top, nullptr);
    if (path == nullptr) return -1;
    Walked walked;
    struct stat st;
    int fd = -1;
    if (fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        walked.take(st);
        fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    env->ReleaseStringUTFChars(top, path);
    if (fd < 0) return -1;
    static std::vector<std::vector<char>> buffers;
    walk(fd, 0, buffers, walked);
    walk_sink = walked.sum;
    return walked.entries;
}

}  // extern "C"
