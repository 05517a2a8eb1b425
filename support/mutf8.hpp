// Between the virtual machine's modified UTF-8 and the UTF-8 that the rest of
// the system writes. In modified UTF-8 a character above U+FFFF is two 3-byte
// sequences (its surrogate halves) and U+0000 is 0xC0 0x80.
#pragma once

#include <jni.h>

#include <cstddef>

namespace orvane {

// True when text holds a high surrogate sequence followed by a low one.
bool has_surrogate_pair(const char *text) noexcept;

// Copies text into out, each surrogate pair joined into the character's 4-byte
// UTF-8 sequence; everything else, 0xC0 0x80 and unpaired halves included,
// stays as it is. Writes at most cap bytes, the last written one a zero, and
// stops before a character that does not fit. True when the whole text fit.
bool join_surrogate_pairs(const char *text, char *out, std::size_t cap) noexcept;

// True when text is valid modified UTF-8, as NewStringUTF takes it.
bool is_modified_utf8(const char *text) noexcept;

// Copies text into out as valid modified UTF-8: a 4-byte UTF-8 sequence
// becomes its surrogate pair, a byte that begins no valid sequence becomes
// U+FFFD; valid modified UTF-8 passes unchanged. Writes at most cap bytes, the
// last written one a zero, and stops before a character that does not fit.
// True when the whole text fit.
bool to_modified_utf8(const char *text, char *out, std::size_t cap) noexcept;

// Each input byte becomes at most three output bytes.
constexpr std::size_t modified_utf8_capacity(std::size_t input_bytes) noexcept {
    return 3 * input_bytes + 1;
}

// NewStringUTF of text, made valid modified UTF-8 first where it is not.
// Takes at most 4095 bytes of text, as every buffer of the natives holds.
// Null with the virtual machine's error pending when NewStringUTF fails.
jstring new_java_string(JNIEnv *env, const char *text) noexcept;

}  // namespace orvane
