// Helpers of the foundation tests: the permission reads, locales switched
// for one test and readable bytes.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The natives, called directly as the virtual machine would.
#include "com_tarn_io_file_UnixOrvane.h"

namespace foundation_test {

using PermissionRead = decltype(&Java_com_tarn_io_file_UnixOrvane_getUserPermissions);
struct NamedRead {
    const char *name;
    PermissionRead read;
};
inline const NamedRead PERMISSION_READS[] = {
    {"getUserPermissions", Java_com_tarn_io_file_UnixOrvane_getUserPermissions},
    {"getGroupPermissions", Java_com_tarn_io_file_UnixOrvane_getGroupPermissions},
    {"getWorldPermissions", Java_com_tarn_io_file_UnixOrvane_getWorldPermissions},
};

// Sets LC_CTYPE (what nl_langinfo(CODESET) reports) for one scope. The
// locales built for the tests are found through LOCPATH.
class LocaleScope {
public:
    explicit LocaleScope(const char *name) {
        saved_ = std::setlocale(LC_CTYPE, nullptr);
        ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

// Fails the test (and leaves it) when the locale cannot be set.
#define FOUNDATION_LOCALE(var, name)                                                 \
    ::foundation_test::LocaleScope var(name);                                        \
    ASSERT_TRUE(var.ok()) << "locale " << (name) << " is not available (LOCPATH=" \
                          << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")"

// A buffer of len bytes followed by guard bytes that no call may touch.
class GuardedBuffer {
public:
    static constexpr unsigned char FILL = 0x5A;
    static constexpr std::size_t GUARD = 16;
    explicit GuardedBuffer(std::size_t len) : len_(len), bytes_(len + GUARD, FILL) {}
    char *data() { return reinterpret_cast<char *>(bytes_.data()); }
    std::size_t len() const { return len_; }
    // The zero-terminated string at the start.
    std::string str() const {
        std::size_t n = 0;
        while (n < bytes_.size() && bytes_[n] != 0) ++n;
        return std::string(bytes_.begin(), bytes_.begin() + n);
    }
    // Every one of the len bytes, the text and what lies behind it.
    std::string all() const { return std::string(bytes_.begin(), bytes_.begin() + len_); }
    bool guard_intact() const {
        for (std::size_t i = len_; i < bytes_.size(); ++i)
            if (bytes_[i] != FILL) return false;
        return true;
    }
    bool last_byte_zero() const { return bytes_[len_ - 1] == 0; }
    // True when every byte from the string's end up to len - 1 is zero.
    bool zero_filled() const {
        for (std::size_t i = str().size(); i < len_; ++i)
            if (bytes_[i] != 0) return false;
        return true;
    }
    bool untouched() const {
        for (unsigned char b : bytes_)
            if (b != FILL) return false;
        return true;
    }

private:
    std::size_t len_;
    std::vector<unsigned char> bytes_;
};

// Bytes as text for failure messages: printable ASCII as it is, the rest \xNN.
inline std::string shown(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace foundation_test
