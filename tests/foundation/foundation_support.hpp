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
#include "guarded_buffer.hpp"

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
#define FOUNDATION_LOCALE(var, name)                                              \
    ::foundation_test::LocaleScope var(name);                                     \
    ASSERT_TRUE(var.ok()) << "locale " << (name) << " is not available (LOCPATH=" \
                          << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "") << ")"

using orvane_test::GuardedBuffer;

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

// Sample texts: "Grüße" in UTF-8 and in ISO-8859-1, and the euro sign in UTF-8 (a character
// that ISO-8859-1 has no byte for).
inline const std::string GRUSSE_UTF8 =
    "Gr\xC3\xBC\xC3\x9F"
    "e";
inline const std::string GRUSSE_LATIN1 =
    "Gr\xFC\xDF"
    "e";
inline const std::string EURO_UTF8 = "\xE2\x82\xAC";

}  // namespace foundation_test
