// What the birth time costs: the status of every file of a directory read with
// fstatat, with statx for the same fields, and with statx for those and the
// birth time, relative to the directory (as a walk reads them) and by whole
// path (as PosixFiles.facts reads one). Warm: the files are read once before
// the rounds. The three calls take turns within each round, in an order that
// changes from round to round; the figure is the median over the rounds of the
// nanoseconds per call.
//
//   orvane_bench_statx_cost [--dir DIR] [--files N] [--rounds R]
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned BASIC = 0x7ffU;  // STATX_BASIC_STATS
constexpr unsigned BIRTH = 0x800U;  // STATX_BTIME

enum Call { FSTATAT, STATX_BASIC, STATX_BIRTH, CALLS };
constexpr std::array<const char *, CALLS> NAMES = {"fstatat", "statx (basic)",
                                                   "statx (basic + birth)"};

// One call on name relative to dirfd; false when it fails.
bool status(Call call, int dirfd, const char *name) {
    if (call == FSTATAT) {
        struct stat st;
        return syscall(SYS_newfstatat, dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    alignas(8) std::array<unsigned char, 256> buffer;
    const unsigned mask = call == STATX_BASIC ? BASIC : BASIC | BIRTH;
    return syscall(SYS_statx, dirfd, name, AT_SYMLINK_NOFOLLOW, mask, buffer.data()) == 0;
}

// Nanoseconds per call over every name; negative when a call failed.
double round_of(Call call, int dirfd, const std::vector<std::string> &names) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string &name : names)
        if (!status(call, dirfd, name.c_str())) return -1;
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / static_cast<double>(names.size());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
    std::string dir;
    long files = 10000;
    int rounds = 21;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0) {
            dir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--files") == 0) {
            files = std::atol(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--dir DIR] [--files N] [--rounds R]\n", argv[0]);
            return 2;
        }
    }
    std::string made;
    if (dir.empty()) {
        char tmpl[] = "/tmp/orvane-statx-cost.XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return std::perror("mkdtemp"), 1;
        dir = made = tmpl;
    }
    const int dirfd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return std::perror(dir.c_str()), 1;
    std::vector<std::string> names, paths;
    for (long i = 0; i < files; ++i) {
        names.push_back("f" + std::to_string(i));
        paths.push_back(dir + "/" + names.back());
        const int fd = openat(dirfd, names.back().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return std::perror(names.back().c_str()), 1;
        close(fd);
    }
    for (int call = 0; call < CALLS; ++call) round_of(static_cast<Call>(call), dirfd, names);

    std::printf("%ld files in %s, %d rounds, median ns per call\n\n", files, dir.c_str(), rounds);
    std::printf("| Call | relative to the directory | by whole path |\n|---|--:|--:|\n");
    std::array<std::vector<double>, CALLS> relative, whole;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < CALLS; ++k) {
            const auto call = static_cast<Call>((r + k) % CALLS);
            relative[call].push_back(round_of(call, dirfd, names));
            whole[call].push_back(round_of(call, AT_FDCWD, paths));
        }
    }
    int failed = 0;
    for (int call = 0; call < CALLS; ++call) {
        const double rel = median(relative[call]), abs = median(whole[call]);
        if (rel < 0 || abs < 0) ++failed;
        std::printf("| %s | %.1f | %.1f |\n", NAMES[call], rel, abs);
    }
    if (!made.empty()) {
        for (const std::string &name : names) unlinkat(dirfd, name.c_str(), 0);
        rmdir(made.c_str());
    }
    close(dirfd);
    if (failed != 0) std::fprintf(stderr, "a call failed: its figure is negative\n");
    return failed == 0 ? 0 : 1;
}
