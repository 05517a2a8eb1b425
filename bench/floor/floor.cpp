// The floor: the system calls that each native makes, on the same paths, with
// nothing around them but the code-set conversion of each text that a
// converting locale asks for, as Google Benchmark benchmarks. floor_main.cpp runs
// them as a program of their own, floor_jni.cpp inside the harness's JVM.
#include "floor.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <langinfo.h>
#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ascii_codesets.hpp"

namespace orvane_bench {
namespace {

// The natives' own buffer sizes.
constexpr std::size_t PATH_SIZE = 4096;
constexpr std::size_t LOOKUP_SIZE = 16768;

FloorFixture fixture;

bool fail(benchmark::State &state, const char *call) {
    state.SkipWithError((std::string(call) + ": " + std::strerror(errno)).c_str());
    return false;
}

// The conversion a native makes of each text it takes in or hands back, in a
// locale whose code set is not passed through: iconv_open, one iconv and
// iconv_close per text. Empty where the code set passes text through. A code
// set that carries ASCII unchanged needs no conversion of an ASCII text, only
// the look at its bytes that tells it is one.
std::string converting_codeset;
bool ascii_carried = false;

bool is_ascii(const std::string &text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; });
}

enum class Way { in, out };  // UTF-8 to the code set, or back

void convert(benchmark::State &state, const std::string &text, Way way) {
    if (converting_codeset.empty()) return;
    if (ascii_carried && is_ascii(text)) return;
    const char *codeset = converting_codeset.c_str();
    const iconv_t cd = way == Way::in ? iconv_open(codeset, "UTF-8") : iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        fail(state, "iconv_open");
        return;
    }
    char out[4 * PATH_SIZE + 1];
    char *in_p = const_cast<char *>(text.c_str());
    char *out_p = out;
    std::size_t in_left = text.size() + 1, out_left = sizeof out;
    benchmark::DoNotOptimize(iconv(cd, &in_p, &in_left, &out_p, &out_left));
    iconv_close(cd);
}

// The code set as the library reads it: nl_langinfo, ISO-8859-1 where it is empty.
std::string locale_converting_codeset() {
    std::string codeset = nl_langinfo(CODESET);
    if (codeset.empty()) codeset = "ISO-8859-1";
    for (const char *pass : {"C", "POSIX", "UTF-8", "ASCII"})
        if (codeset == pass) return "";
    return codeset;
}

bool do_lstat(benchmark::State &state, const std::string &path, struct stat &st) {
    convert(state, path, Way::in);
    if (lstat(path.c_str(), &st) != 0) return fail(state, "lstat");
    benchmark::DoNotOptimize(st.st_mode);
    return true;
}

void lstat_only(benchmark::State &state) {
    struct stat st;
    for (auto _ : state)
        if (!do_lstat(state, fixture.file, st)) break;
}

// The race-free mode write: hold the file without following a link, read its
// status through the descriptor, write the mode on the descriptor, let go.
void hold_fstat_fchmodat2(benchmark::State &state) {
    struct stat st;
    for (auto _ : state) {
        convert(state, fixture.file, Way::in);
        const int fd = open(fixture.file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && !fail(state, "open")) break;
        if (syscall(SYS_fstat, fd, &st) != 0 && !fail(state, "fstat")) break;
        if (syscall(452, fd, "", st.st_mode & 07777, AT_EMPTY_PATH) != 0 &&
            !fail(state, "fchmodat2"))
            break;
        close(fd);
    }
}

void lstat_getpwuid_r(benchmark::State &state) {
    struct stat st;
    char buffer[LOOKUP_SIZE];
    for (auto _ : state) {
        if (!do_lstat(state, fixture.file, st)) break;
        passwd pw, *found = nullptr;
        getpwuid_r(st.st_uid, &pw, buffer, sizeof buffer, &found);
        benchmark::DoNotOptimize(found);
        if (found != nullptr) convert(state, pw.pw_name, Way::out);
    }
}

void lstat_getgrgid_r(benchmark::State &state) {
    struct stat st;
    char buffer[LOOKUP_SIZE];
    for (auto _ : state) {
        if (!do_lstat(state, fixture.file, st)) break;
        group gr, *found = nullptr;
        getgrgid_r(st.st_gid, &gr, buffer, sizeof buffer, &found);
        benchmark::DoNotOptimize(found);
        if (found != nullptr) convert(state, gr.gr_name, Way::out);
    }
}

// A change by name: the look-up, then the one lchown; -1 keeps the other id.
void getpwnam_r_lchown(benchmark::State &state) {
    char buffer[LOOKUP_SIZE];
    for (auto _ : state) {
        convert(state, fixture.file, Way::in);
        convert(state, fixture.user, Way::in);
        passwd pw, *found = nullptr;
        getpwnam_r(fixture.user.c_str(), &pw, buffer, sizeof buffer, &found);
        if (found == nullptr) {
            state.SkipWithError("getpwnam_r: no such user");
            break;
        }
        if (lchown(fixture.file.c_str(), pw.pw_uid, static_cast<gid_t>(-1)) != 0 &&
            !fail(state, "lchown"))
            break;
    }
}

void getgrnam_r_lchown(benchmark::State &state) {
    char buffer[LOOKUP_SIZE];
    for (auto _ : state) {
        convert(state, fixture.file, Way::in);
        convert(state, fixture.group, Way::in);
        group gr, *found = nullptr;
        getgrnam_r(fixture.group.c_str(), &gr, buffer, sizeof buffer, &found);
        if (found == nullptr) {
            state.SkipWithError("getgrnam_r: no such group");
            break;
        }
        if (lchown(fixture.file.c_str(), static_cast<uid_t>(-1), gr.gr_gid) != 0 &&
            !fail(state, "lchown"))
            break;
    }
}

// A change by id: the lchown alone, with the id the file has.
void lchown_only(benchmark::State &state) {
    struct stat st;
    if (lstat(fixture.file.c_str(), &st) != 0) {
        fail(state, "lstat");
        return;
    }
    const std::string id_text = std::to_string(st.st_uid);
    for (auto _ : state) {
        convert(state, fixture.file, Way::in);
        convert(state, id_text, Way::in);
        if (lchown(fixture.file.c_str(), st.st_uid, static_cast<gid_t>(-1)) != 0 &&
            !fail(state, "lchown"))
            break;
    }
}

void do_readlink(benchmark::State &state) {
    char buffer[PATH_SIZE];
    for (auto _ : state) {
        convert(state, fixture.link, Way::in);
        const ssize_t n = readlink(fixture.link.c_str(), buffer, sizeof buffer - 1);
        if (n < 0 && !fail(state, "readlink")) break;
        benchmark::DoNotOptimize(n);
        buffer[n < 0 ? 0 : n] = '\0';
        convert(state, buffer, Way::out);
    }
}

void symlink_unlink(benchmark::State &state) {
    for (auto _ : state) {
        convert(state, fixture.new_link, Way::in);
        convert(state, fixture.link_text, Way::in);
        if (symlink(fixture.link_text.c_str(), fixture.new_link.c_str()) != 0 &&
            !fail(state, "symlink"))
            break;
        convert(state, fixture.new_link, Way::in);
        if (unlink(fixture.new_link.c_str()) != 0 && !fail(state, "unlink")) break;
    }
}

void statfs_geteuid(benchmark::State &state) {
    struct statfs64 fs;
    for (auto _ : state) {
        convert(state, fixture.dir, Way::in);
        if (statfs64(fixture.dir.c_str(), &fs) != 0 && !fail(state, "statfs")) break;
        benchmark::DoNotOptimize(fs.f_bavail);
        benchmark::DoNotOptimize(geteuid());
    }
}

void statfs_only(benchmark::State &state) {
    struct statfs64 fs;
    for (auto _ : state) {
        convert(state, fixture.dir, Way::in);
        if (statfs64(fixture.dir.c_str(), &fs) != 0 && !fail(state, "statfs")) break;
        benchmark::DoNotOptimize(fs.f_blocks);
    }
}

// The mount table read as the natives read it, without keeping anything.
void read_mount_table(benchmark::State &state) {
    std::size_t entries = 0;
    for (auto _ : state) {
        FILE *table = setmntent("/etc/mtab", "r");
        if (table == nullptr && !fail(state, "setmntent")) break;
        entries = 0;
        while (const struct mntent *entry = getmntent(table)) {
            benchmark::DoNotOptimize(entry->mnt_dir);
            convert(state, entry->mnt_dir, Way::out);
            ++entries;
        }
        endmntent(table);
    }
    state.counters["entries"] = static_cast<double>(entries);
}

}  // namespace

void register_floors(const FloorFixture &paths) {
    fixture = paths;
    converting_codeset = locale_converting_codeset();
    ascii_carried =
        !converting_codeset.empty() && orvane::carries_ascii(converting_codeset.c_str());
    const std::pair<const char *, void (*)(benchmark::State &)> benchmarks[] = {
        {"lstat", lstat_only},
        {"open+fstat+fchmodat2+close", hold_fstat_fchmodat2},
        {"lstat+getpwuid_r", lstat_getpwuid_r},
        {"lstat+getgrgid_r", lstat_getgrgid_r},
        {"getpwnam_r+lchown", getpwnam_r_lchown},
        {"getgrnam_r+lchown", getgrnam_r_lchown},
        {"lchown", lchown_only},
        {"readlink", do_readlink},
        {"symlink+unlink", symlink_unlink},
        {"statfs+geteuid", statfs_geteuid},
        {"statfs", statfs_only},
        {"mntent", read_mount_table},
    };
    for (const auto &[name, fn] : benchmarks)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kNanosecond);
}

}  // namespace orvane_bench
