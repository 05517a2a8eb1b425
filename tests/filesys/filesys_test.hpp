// Helpers of the file-system query tests: the kernel's own mount list, a
// mount table of the test's making, and Java string arrays.
#pragma once

#include <jni.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvane_test.hpp"

namespace filesys_test {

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
        struct stat etc {}, fixture {};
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
#define FILESYS_REQUIRE_MTAB_FIXTURE(fixture)                                              \
    do {                                                                                   \
        if (!(fixture).usable())                                                           \
            GTEST_SKIP() << "needs a private /etc (run through private-mounts.sh --etc)"; \
    } while (0)
