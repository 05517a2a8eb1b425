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

// The bytes that GetStringUTFChars gives for count UTF-16 units, each
// surrogate pair then joined as join_surrogate_pairs joins it: U+0000 as
// 0xC0 0x80, an unpaired half as its 3 bytes, a pair as its character's 4-byte
// UTF-8 sequence. Writes at most cap - 1 of those bytes (the last kept one may
// be part of a character) and a terminating zero; cap is at least 1. True when
// the whole text fit.
bool encode_utf16(const jchar *units, std::size_t count, char *out, std::size_t cap) noexcept;

// The bytes of count units that are all U+0001 to U+007F, one each, and a
// terminating zero, when they fit in cap bytes. False otherwise: out then
// holds no text to be read.
bool encode_ascii(const jchar *units, std::size_t count, char *out, std::size_t cap) noexcept;

// A buffer that holds encode_utf16's whole text of count units.
constexpr std::size_t utf16_text_capacity(std::size_t count) noexcept { return 3 * count + 1; }

// Each input byte becomes at most three output bytes.
constexpr std::size_t modified_utf8_capacity(std::size_t input_bytes) noexcept {
    return 3 * input_bytes + 1;
}

// The Java string of text: NewStringUTF of text, made valid modified UTF-8
// first where it is not (an ASCII text goes as its UTF-16 units, by NewString,
// which makes the same string).
// Takes at most JAVA_TEXT_LIMIT bytes of text: the UTF-8 form of the 4095
// bytes that the natives' largest buffer holds.
// Null with the virtual machine's error pending when the string cannot be made.
inline constexpr std::size_t JAVA_TEXT_LIMIT = 4 * 4095;
jstring new_java_string(JNIEnv *env, const char *text) noexcept;

}  // namespace orvane
