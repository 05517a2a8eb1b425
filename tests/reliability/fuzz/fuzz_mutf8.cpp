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
// text back into that text.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "guarded_buffer.hpp"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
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
                    modified && again_whole,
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
