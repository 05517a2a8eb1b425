// Fuzzes the classification of the user or group text of an ownership change.
//
// Input: byte 0 picks the locale of the call; the rest is the text, up to its
// first zero byte and at most 1023 bytes (what the name buffer holds).
//
// Invariants: a text with a byte that is not 0 to 9, or the empty text, is a
// name; digits alone are an id when their value (read by strtoull, leading
// zeros and all) is at most 4294967294, and that id is the value; larger
// digit strings, also those too large for 64 bits, are looked up as names.
// Nothing past the text's zero is read.
#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "invariants.hpp"
#include "owner_text.hpp"

using orvane::OwnerTextKind;
using orvane_fuzz::require;

namespace {
// Plain arrays, which outlive the leak check at exit (a vector's would not).
locale_t g_locales[3];
std::size_t g_locale_count = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    for (const char *name : {"C", "C.UTF-8", ""}) {
        locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
        if (l != static_cast<locale_t>(0)) g_locales[g_locale_count++] = l;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    const char *begin = reinterpret_cast<const char *>(data + 1);
    const std::size_t n = strnlen(begin, std::min<std::size_t>(size - 1, 1023));
    std::unique_ptr<char[]> text(new char[n + 1]);
    std::memcpy(text.get(), begin, n);
    text[n] = '\0';

    const locale_t previous =
        uselocale(g_locale_count == 0 ? LC_GLOBAL_LOCALE : g_locales[data[0] % g_locale_count]);
    const orvane::OwnerText got = orvane::classify_owner_text(text.get());
    uselocale(previous);

    bool digits = n > 0;
    for (std::size_t i = 0; i < n; ++i) digits = digits && text[i] >= '0' && text[i] <= '9';
    if (!digits) {
        require(got.kind == OwnerTextKind::name, "a text with a non-digit is no name");
        return 0;
    }
    errno = 0;
    const unsigned long long value = std::strtoull(text.get(), nullptr, 10);
    const bool too_large = errno == ERANGE || value > orvane::MAX_OWNER_ID;
    if (too_large) {
        require(got.kind == OwnerTextKind::overflow_name, "a too large number is no overflow name");
    } else {
        require(got.kind == OwnerTextKind::id, "a number in range is no id");
        require(got.id == value, "the id differs from the number's value");
    }
    return 0;
}
