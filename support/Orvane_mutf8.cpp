// Modified UTF-8 for the virtual machine, standard UTF-8 for the system.
#include <array>
#include <cstdint>
#include <cstring>

#include "Orvane_constants.h"
#include "mutf8.hpp"

namespace {

using byte = unsigned char;

// Eight UTF-16 units and eight bytes, as the compiler's vectors.
using Units8 = std::uint16_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));

// Writes eight ASCII units as their eight bytes; false, writing nothing, when
// one of them is U+0000 or above U+007F.
bool ascii_eight(const jchar *units, char *out) noexcept {
    Units8 eight;
    std::memcpy(&eight, units, sizeof eight);
    // All ones in each lane that holds U+0000 or a unit above U+007F.
    const auto outside = (eight - 1) > 0x7E;
    std::uint64_t lanes[2];
    std::memcpy(lanes, &outside, sizeof lanes);
    if ((lanes[0] | lanes[1]) != 0) return false;
    const Bytes8 bytes = __builtin_convertvector(eight, Bytes8);
    std::memcpy(out, &bytes, sizeof bytes);
    return true;
}

constexpr bool is_continuation(byte b) noexcept { return (b & 0xC0u) == 0x80u; }

// ED A0..AF xx is a high surrogate, ED B0..BF xx a low one.
bool is_high_surrogate(const byte *p) noexcept {
    return p[0] == 0xED && p[1] >= 0xA0 && p[1] <= 0xAF && is_continuation(p[2]);
}
bool is_low_surrogate(const byte *p) noexcept {
    return p[0] == 0xED && p[1] >= 0xB0 && p[1] <= 0xBF && is_continuation(p[2]);
}

// Length of the valid standard or modified UTF-8 sequence at p (1 to 4), or 0
// when p begins none. Surrogate halves count as valid 3-byte sequences here.
std::size_t sequence_length(const byte *p) noexcept {
    const byte b = p[0];
    if (b < 0x80) return 1;
    if (b == 0xC0) return p[1] == 0x80 ? 2 : 0;  // modified UTF-8's U+0000
    if (b >= 0xC2 && b <= 0xDF) return is_continuation(p[1]) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const byte lo = b == 0xE0 ? 0xA0 : 0x80;
        return p[1] >= lo && p[1] <= 0xBF && is_continuation(p[2]) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const byte lo = b == 0xF0 ? 0x90 : 0x80;
        const byte hi = b == 0xF4 ? 0x8F : 0xBF;
        return p[1] >= lo && p[1] <= hi && is_continuation(p[2]) && is_continuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// Appends n bytes when they fit before the terminating zero.
struct Writer {
    char *out;
    std::size_t cap;
    std::size_t used = 0;

    bool put(const void *bytes, std::size_t n) noexcept {
        if (used + n + 1 > cap) return false;
        std::memcpy(out + used, bytes, n);
        used += n;
        return true;
    }
    void finish() noexcept {
        if (cap != 0) out[used] = '\0';
    }
};

}  // namespace

namespace orvane {

bool has_surrogate_pair(const char *text) noexcept {
    // Every surrogate half begins with 0xED. Reading p[1] and p[2] stops at
    // the terminating zero, which is no continuation byte, so no read passes
    // the end.
    for (const char *c = std::strchr(text, '\xED'); c != nullptr; c = std::strchr(c + 1, '\xED')) {
        const auto *p = reinterpret_cast<const byte *>(c);
        if (is_high_surrogate(p) && is_low_surrogate(p + 3)) return true;
    }
    return false;
}

bool join_surrogate_pairs(const char *text, char *out, std::size_t cap) noexcept {
    Writer w{out, cap};
    const auto *p = reinterpret_cast<const byte *>(text);
    bool whole = true;
    while (*p != 0) {
        if (is_high_surrogate(p) && is_low_surrogate(p + 3)) {
            const std::uint32_t hi = 0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            const std::uint32_t lo = 0xD000u | ((p[4] & 0x3Fu) << 6) | (p[5] & 0x3Fu);
            const std::uint32_t cp = 0x10000u + ((hi - 0xD800u) << 10) + (lo - 0xDC00u);
            const byte utf8[4] = {static_cast<byte>(0xF0u | (cp >> 18)),
                                  static_cast<byte>(0x80u | ((cp >> 12) & 0x3Fu)),
                                  static_cast<byte>(0x80u | ((cp >> 6) & 0x3Fu)),
                                  static_cast<byte>(0x80u | (cp & 0x3Fu))};
            if (!w.put(utf8, 4)) {
                whole = false;
                break;
            }
            p += 6;
        } else {
            if (!w.put(p, 1)) {
                whole = false;
                break;
            }
            ++p;
        }
    }
    w.finish();
    return whole;
}

bool is_modified_utf8(const char *text) noexcept {
    const auto *p = reinterpret_cast<const byte *>(text);
    while (*p != 0) {
        const std::size_t n = sequence_length(p);
        if (n == 0 || n == 4) return false;
        p += n;
    }
    return true;
}

bool to_modified_utf8(const char *text, char *out, std::size_t cap) noexcept {
    static constexpr byte replacement[3] = {0xEF, 0xBF, 0xBD};  // U+FFFD
    Writer w{out, cap};
    const auto *p = reinterpret_cast<const byte *>(text);
    bool whole = true;
    while (*p != 0) {
        const std::size_t n = sequence_length(p);
        bool ok;
        if (n == 0) {
            ok = w.put(replacement, 3);
            if (ok) p += 1;
        } else if (n == 4) {
            const std::uint32_t cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) |
                                     ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            const std::uint32_t hi = 0xD800u + ((cp - 0x10000u) >> 10);
            const std::uint32_t lo = 0xDC00u + ((cp - 0x10000u) & 0x3FFu);
            const byte pair[6] = {0xED,
                                  static_cast<byte>(0x80u | ((hi >> 6) & 0x3Fu)),
                                  static_cast<byte>(0x80u | (hi & 0x3Fu)),
                                  0xED,
                                  static_cast<byte>(0x80u | ((lo >> 6) & 0x3Fu)),
                                  static_cast<byte>(0x80u | (lo & 0x3Fu))};
            ok = w.put(pair, 6);
            if (ok) p += 4;
        } else {
            ok = w.put(p, n);
            if (ok) p += n;
        }
        if (!ok) {
            whole = false;
            break;
        }
    }
    w.finish();
    return whole;
}

bool encode_ascii(const jchar *units, std::size_t count, char *out, std::size_t cap) noexcept {
    if (count >= cap) return false;
    if (count >= 8) {
        // The last eight units first: a path that leaves ASCII mostly does so
        // in its last names, and is then told after one test. The blocks from
        // the start then meet them, the last one overlapping.
        if (!ascii_eight(units + count - 8, out + count - 8)) return false;
        for (std::size_t i = 0; i < count - 8; i += 8)
            if (!ascii_eight(units + i, out + i)) return false;
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            if (units[i] == 0 || units[i] > 0x7Fu) return false;
            out[i] = static_cast<char>(units[i]);
        }
    }
    out[count] = '\0';
    return true;
}

bool encode_utf16(const jchar *units, std::size_t count, char *out, std::size_t cap) noexcept {
    const std::size_t room = cap - 1;  // bytes before the terminating zero
    // Most paths are ASCII: eight units per test while they are, each one byte.
    std::size_t i = 0;
    const std::size_t ascii_end = count < room ? count : room;
    while (i + 8 <= ascii_end && ascii_eight(units + i, out + i)) i += 8;
    // The last units of an ASCII text as the eight that end it: those before
    // them are ASCII too, so each lands on the byte it had already been given.
    if (i < ascii_end && ascii_end >= 8 && i + 8 > ascii_end &&
        ascii_eight(units + ascii_end - 8, out + ascii_end - 8))
        i = ascii_end;
    std::size_t used = i;
    for (; i < count; ++i) {
        const std::uint32_t u = units[i];
        byte seq[4];
        std::size_t n;
        if (u != 0 && u < 0x80u) {
            if (used == room) {
                out[used] = '\0';
                return false;
            }
            out[used++] = static_cast<char>(u);
            continue;
        }
        if (u < 0x800u) {  // U+0000 included, as 0xC0 0x80
            seq[0] = static_cast<byte>(0xC0u | (u >> 6));
            seq[1] = static_cast<byte>(0x80u | (u & 0x3Fu));
            n = 2;
        } else if (u >= 0xD800u && u <= 0xDBFFu && i + 1 < count && units[i + 1] >= 0xDC00u &&
                   units[i + 1] <= 0xDFFFu) {
            const std::uint32_t cp = 0x10000u + ((u - 0xD800u) << 10) + (units[i + 1] - 0xDC00u);
            seq[0] = static_cast<byte>(0xF0u | (cp >> 18));
            seq[1] = static_cast<byte>(0x80u | ((cp >> 12) & 0x3Fu));
            seq[2] = static_cast<byte>(0x80u | ((cp >> 6) & 0x3Fu));
            seq[3] = static_cast<byte>(0x80u | (cp & 0x3Fu));
            n = 4;
            ++i;
        } else {  // the rest of the BMP, unpaired halves included
            seq[0] = static_cast<byte>(0xE0u | (u >> 12));
            seq[1] = static_cast<byte>(0x80u | ((u >> 6) & 0x3Fu));
            seq[2] = static_cast<byte>(0x80u | (u & 0x3Fu));
            n = 3;
        }
        if (room - used < n) {
            // A cut keeps the bytes that fit, as a copy of the text would.
            std::memcpy(out + used, seq, room - used);
            used = room;
            out[used] = '\0';
            return false;
        }
        std::memcpy(out + used, seq, n);
        used += n;
    }
    out[used] = '\0';
    return true;
}

namespace {

// The longest ASCII text that goes to Java as UTF-16 units: a link text or a
// name of the natives' buffers; a longer one takes NewStringUTF.
constexpr std::size_t ASCII_UNITS = ORVANE_PATH_BUFFER_SIZE;

// The rare text that is not valid modified UTF-8, in a frame of its own so that
// the common case does not carry its buffer.
[[gnu::noinline]] jstring new_repaired_string(JNIEnv *env, const char *text) noexcept {
    // A 4-byte sequence grows to 6 bytes and a stray byte to 3; the invalid
    // bytes are at most the 4095 raw ones of a text that could not be converted.
    std::array<char, JAVA_TEXT_LIMIT / 2 * 3 + 1> valid;
    to_modified_utf8(text, valid.data(), valid.size());
    return env->NewStringUTF(valid.data());
}

}  // namespace

jstring new_java_string(JNIEnv *env, const char *text) noexcept {
    // Most texts are ASCII, whose bytes are their UTF-16 units: NewString
    // takes them without the decoding pass that NewStringUTF makes first.
    std::array<jchar, ASCII_UNITS> units;
    std::size_t ascii = 0;
    for (; ascii < units.size(); ++ascii) {
        const auto b = static_cast<byte>(text[ascii]);
        if (b == 0) return env->NewString(units.data(), static_cast<jsize>(ascii));
        if (b >= 0x80u) break;
        units[ascii] = b;
    }
    // The ASCII bytes scanned are valid modified UTF-8 one by one.
    if (is_modified_utf8(text + ascii)) return env->NewStringUTF(text);
    return new_repaired_string(env, text);
}

}  // namespace orvane
