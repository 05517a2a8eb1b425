// Fuzzes the helpers between the virtual machine's modified UTF-8 and
// standard UTF-8.
//
// Input: bytes 0 and 1 pick the output capacity (1 to three times the text's
// length plus one); the rest is the text, up to its first zero byte.
//
// Invariants: no write at or past the capacity; the output is always
// zero-terminated within it; to_modified_utf8 always yields valid modified
// UTF-8, unchanged for valid input, and a cut output is a prefix of the whole
// one; join_surrogate_pairs changes a text exactly when it holds a surrogate
// pair, leaves none behind, and to_modified_utf8 turns its output of a valid
// text back into that text. encode_utf16, given the input's bytes as UTF-16
// units, writes exactly the bytes that the virtual machine's modified UTF-8 of
// those units gives once join_surrogate_pairs has joined its pairs, cut at
// every capacity as a copy of those bytes would be.
#include <jni.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "invariants.hpp"
#include "mutf8.hpp"

using orvane_fuzz::GuardedBuffer;
using orvane_fuzz::require;

namespace {

// The helper's output at a capacity, checked for the invariants that hold at
// every capacity.
std::string run(bool (*helper)(const char *, char *, std::size_t), const char *text,
                std::size_t cap, bool &whole) {
    GuardedBuffer out(cap);
    whole = helper(text, out.data(), cap);
    const void *zero = std::memchr(out.bytes(), 0, cap);
    require(zero != nullptr, "output not zero-terminated within the capacity");
    return std::string(out.data());
}

bool starts_with(const std::string &s, const std::string &prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The modified UTF-8 of UTF-16 units, as GetStringUTFChars writes it.
std::string modified_utf8_of(const std::vector<jchar> &units) {
    std::string out;
    for (jchar u : units) {
        if (u != 0 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

void check_encode_utf16(const std::uint8_t *data, std::size_t size, std::size_t cap_seed) {
    std::vector<jchar> units(size / 2);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(jchar));
    const std::string modified = modified_utf8_of(units);
    std::string expected;
    {
        GuardedBuffer joined(modified.size() + 1);
        bool whole =
            orvane::join_surrogate_pairs(modified.c_str(), joined.data(), modified.size() + 1);
        require(whole, "join of the reference did not fit");
        expected = joined.data();
    }
    const std::size_t full = orvane::utf16_text_capacity(units.size());
    require(expected.size() + 1 <= full, "utf16_text_capacity too small");
    for (std::size_t cap : {full, 1 + cap_seed % full}) {
        // The units in a block of their own size: a read past them is a report.
        std::unique_ptr<jchar[]> exact(new jchar[units.size()]);
        if (!units.empty()) std::memcpy(exact.get(), units.data(), units.size() * sizeof(jchar));
        GuardedBuffer out(cap);
        const bool whole = orvane::encode_utf16(exact.get(), units.size(), out.data(), cap);
        require(std::memchr(out.bytes(), 0, cap) != nullptr, "encode_utf16 not zero-terminated");
        const std::string got(out.data());
        require(got == expected.substr(0, std::min(expected.size(), cap - 1)),
                "encode_utf16 bytes differ from the virtual machine's, joined");
        require(whole == (expected.size() < cap), "encode_utf16 fit result wrong");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    check_encode_utf16(data + 2, size - 2, data[0] | (data[1] << 8));
    const char *begin = reinterpret_cast<const char *>(data + 2);
    const std::size_t n = strnlen(begin, size - 2);
    // The text in a block of exactly its size: reading past its zero is a report.
    std::unique_ptr<char[]> text(new char[n + 1]);
    std::memcpy(text.get(), begin, n);
    text[n] = '\0';

    const std::size_t full = orvane::modified_utf8_capacity(n);
    const std::size_t cap = 1 + ((data[0] | (data[1] << 8)) % full);
    const bool valid = orvane::is_modified_utf8(text.get());
    const bool has_pair = orvane::has_surrogate_pair(text.get());

    // to_modified_utf8: whole at full capacity, valid, unchanged for valid text.
    bool whole = false;
    const std::string modified = run(orvane::to_modified_utf8, text.get(), full, whole);
    require(whole, "to_modified_utf8 did not fit its own capacity");
    require(orvane::is_modified_utf8(modified.c_str()), "to_modified_utf8 output not valid");
    if (valid) require(modified == text.get(), "to_modified_utf8 changed valid text");
    bool again_whole = false;
    require(run(orvane::to_modified_utf8, modified.c_str(), modified.size() + 1, again_whole) ==
                    modified &&
                again_whole,
            "to_modified_utf8 not idempotent");

    // ... and at the chosen capacity: a valid prefix, whole exactly when it fits.
    const std::string cut = run(orvane::to_modified_utf8, text.get(), cap, whole);
    require(orvane::is_modified_utf8(cut.c_str()), "cut to_modified_utf8 output not valid");
    require(starts_with(modified, cut), "cut to_modified_utf8 output not a prefix");
    require(whole == (modified.size() + 1 <= cap), "to_modified_utf8 fit result wrong");
    if (whole) require(cut == modified, "whole to_modified_utf8 output differs");

    // join_surrogate_pairs: whole at the text's own size, changes exactly the pairs.
    const std::string joined = run(orvane::join_surrogate_pairs, text.get(), n + 1, whole);
    require(whole, "join_surrogate_pairs did not fit the text's size");
    require((joined != text.get()) == has_pair, "join changed a text without pairs, or kept one");
    require(!orvane::has_surrogate_pair(joined.c_str()), "join left a surrogate pair");
    if (valid) {
        const std::string back = run(orvane::to_modified_utf8, joined.c_str(),
                                     orvane::modified_utf8_capacity(joined.size()), whole);
        require(whole && back == text.get(), "to_modified_utf8 did not undo join");
    }
    const std::string joined_cut =
        run(orvane::join_surrogate_pairs, text.get(), std::min(cap, n + 1), whole);
    require(starts_with(joined, joined_cut), "cut join output not a prefix");
    require(whole == (joined.size() + 1 <= std::min(cap, n + 1)), "join fit result wrong");
    return 0;
}
