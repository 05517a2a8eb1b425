// The code sets that carry every byte 0x01 to 0x7F unchanged in both
// directions: a text of those bytes alone converts between UTF-8 and any of
// them into itself, so its conversion can be skipped. Each name is spelled as
// nl_langinfo(CODESET) reports it (a charmap's <code_set_name>) and is
// compared exactly; a code set missing here converts as any other. Code sets
// such as SHIFT_JIS (0x5C, 0x7E), JOHAB, VISCII, the ISO 646 national
// variants and EBCDIC change some of those bytes and have no place here.
// Looked up through a perfect hash of the names, found at compile time, which
// costs a few instructions on every call that asks for the locale's code set.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvane {

inline constexpr std::array<std::string_view, 42> ASCII_CODESETS = {
    "ANSI_X3.4-1968", "ARMSCII-8",   "BIG5",        "BIG5-HKSCS",  "CP1250",
    "CP1251",         "CP1252",      "CP1253",      "CP1254",      "CP1255",
    "CP1256",         "CP1257",      "CP1258",      "EUC-JP",      "EUC-KR",
    "EUC-TW",         "GB18030",     "GB2312",      "GBK",         "GEORGIAN-PS",
    "ISO-8859-1",     "ISO-8859-10", "ISO-8859-11", "ISO-8859-13", "ISO-8859-14",
    "ISO-8859-15",    "ISO-8859-16", "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",
    "ISO-8859-5",     "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",
    "KOI8-R",         "KOI8-T",      "KOI8-U",      "PT154",       "RK1048",
    "TIS-620",        "UTF-8",
};

namespace codeset_key {

// A name of at most 15 bytes, zero-padded to 16, as two words in the host's
// byte order, so that a name is read with two loads.
struct Key {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    constexpr bool operator==(const Key &) const = default;
};
inline constexpr std::size_t KEY_BYTES = 16;

constexpr std::uint64_t word_of(std::string_view name, std::size_t from) noexcept {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint64_t byte =
            from + i < name.size() ? static_cast<unsigned char>(name[from + i]) : 0u;
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
        word |= byte << shift;
    }
    return word;
}

constexpr Key key_of(std::string_view name) noexcept {
    return {word_of(name, 0), word_of(name, 8)};
}

// Slot of a key for a multiplier: the top byte of a multiplicative hash.
inline constexpr std::size_t SLOTS = 256;
constexpr std::size_t slot_of(const Key &key, std::uint64_t multiplier) noexcept {
    return static_cast<std::size_t>(((key.first + key.second * 0x9E3779B97F4A7C15u) * multiplier) >>
                                    56);
}

constexpr bool separates(std::uint64_t multiplier) noexcept {
    std::array<bool, SLOTS> taken{};
    for (std::string_view name : ASCII_CODESETS) {
        const std::size_t slot = slot_of(key_of(name), multiplier);
        if (taken[slot]) return false;
        taken[slot] = true;
    }
    return true;
}

// The first odd multiplier of a simple sequence that gives every name a slot of its own.
constexpr std::uint64_t find_multiplier() noexcept {
    std::uint64_t multiplier = 0xD6E8FEB86659FD93u;
    while (!separates(multiplier)) multiplier += 0x2545F4914F6CDD1Cu;
    return multiplier;
}
inline constexpr std::uint64_t MULTIPLIER = find_multiplier();

// Each slot holds its name's key, or the empty key.
constexpr std::array<Key, SLOTS> slots() noexcept {
    std::array<Key, SLOTS> table{};
    for (std::string_view name : ASCII_CODESETS)
        table[slot_of(key_of(name), MULTIPLIER)] = key_of(name);
    return table;
}
inline constexpr std::array<Key, SLOTS> SLOT_KEYS = slots();

static_assert(std::all_of(ASCII_CODESETS.begin(), ASCII_CODESETS.end(),
                          [](std::string_view name) {
                              return !name.empty() && name.size() < KEY_BYTES;
                          }),
              "every name fits a key with its zero");

}  // namespace codeset_key

// True when the code set named carries every byte 0x01 to 0x7F unchanged.
inline bool carries_ascii(const char *codeset) noexcept {
    using namespace codeset_key;
    const std::size_t n = strnlen(codeset, KEY_BYTES);
    if (n == KEY_BYTES) return false;
    unsigned char bytes[KEY_BYTES] = {};
    std::memcpy(bytes, codeset, n);
    Key key;
    std::memcpy(&key.first, bytes, 8);
    std::memcpy(&key.second, bytes + 8, 8);
    // The empty name has the empty key, which fills the free slots: not a code set.
    return n != 0 && SLOT_KEYS[slot_of(key, MULTIPLIER)] == key;
}

}  // namespace orvane
