// Helpers of the file-system query tests: the kernel's own mount list, a
// mount table of the test's making, and Java string arrays.
#pragma once

#include <jni.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvane_test.hpp"

namespace filesys_test {

inline struct statfs64 statfs_of(const std::string &path) {
    struct statfs64 record{};
    EXPECT_EQ(::statfs64(path.c_str(), &record), 0) << path << ": " << std::strerror(errno);
    return record;
}

inline uint64_t unit_of(const struct statfs64 &r) {
    return r.f_frsize != 0 ? r.f_frsize : r.f_bsize;
}

// The free blocks the caller may use: all of them for the superuser.
inline uint64_t usable_blocks(const struct statfs64 &r) {
    return ::geteuid() == 0 ? r.f_bfree : r.f_bavail;
}

// A live file system's free blocks move between calls, and other tests write
// to it at the same time: the answer must lie between what statfs reports
// just before and just after it, in one of a few tries. Free space for the
// superuser and for others differ by the reserved blocks, far more than a
// busy file system moves in a moment.
inline void expect_free_space_between(const std::string &path,
                                      const std::function<int64_t()> &query) {
    std::string outside;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const struct statfs64 before = statfs_of(path);
        const int64_t got = query();
        const struct statfs64 after = statfs_of(path);
        const auto a = static_cast<int64_t>(unit_of(before) * usable_blocks(before));
        const auto b = static_cast<int64_t>(unit_of(after) * usable_blocks(after));
        if (got >= std::min(a, b) && got <= std::max(a, b)) return;
        outside = path + ": " + std::to_string(got) + " outside [" + std::to_string(a) + ", " +
                  std::to_string(b) + "]";
    }
    ADD_FAILURE() << outside;
}

// The mount directories of /proc/self/mounts, their octal escapes decoded.
inline std::vector<std::string> proc_mount_dirs() {
    std::vector<std::string> dirs;
    std::ifstream in("/proc/self/mounts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, dir;
        fields >> device >> dir;
        std::string decoded;
        for (std::size_t i = 0; i < dir.size(); ++i) {
            if (dir[i] == '\\' && i + 3 < dir.size()) {
                decoded.push_back(static_cast<char>(std::stoi(dir.substr(i + 1, 3), nullptr, 8)));
                i += 3;
            } else {
                decoded.push_back(dir[i]);
            }
        }
        dirs.push_back(decoded);
    }
    return dirs;
}

// The entries of a mount list, up to its terminator.
inline std::vector<std::string> entries_of(char **list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; list != nullptr && list[i] != nullptr; ++i) out.emplace_back(list[i]);
    return out;
}

// The elements of a String[] in standard UTF-8; nullopt for a null array.
inline std::optional<std::vector<std::string>> strings_of(jobjectArray array) {
    if (array == nullptr) return std::nullopt;
    JNIEnv *e = orvane_test::env();
    std::vector<std::string> out;
    const jsize n = e->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(e->GetObjectArrayElement(array, i));
        out.push_back(orvane_test::utf8_of(s).value_or("<null>"));
        e->DeleteLocalRef(s);
    }
    return out;
}

// /etc/mtab of a private copy of /etc (private-mounts.sh --etc). The test
// skips unless /etc really is that copy, so the real table is never written.
class MtabFixture {
public:
    MtabFixture() {
        const char *copy = std::getenv("ORVANE_FIXTURE_ETC");
        struct stat etc{}, fixture{};
        usable_ = copy != nullptr && ::stat("/etc", &etc) == 0 && ::stat(copy, &fixture) == 0 &&
                  etc.st_dev == fixture.st_dev && etc.st_ino == fixture.st_ino;
    }
    bool usable() const { return usable_; }

    void write(const std::string &table) const { orvane_test::write_file("/etc/mtab", table); }
    void remove() const { ::unlink("/etc/mtab"); }

private:
    bool usable_ = false;
};

}  // namespace filesys_test

// Skips the current test unless /etc is a private copy whose mtab may be written.
#define FILESYS_REQUIRE_MTAB_FIXTURE(fixture)                                             \
    do {                                                                                  \
        if (!(fixture).usable())                                                          \
            GTEST_SKIP() << "needs a private /etc (run through private-mounts.sh --etc)"; \
    } while (0)
