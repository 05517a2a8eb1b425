// A destination of exactly len bytes, followed by a tail that is poisoned for
// AddressSanitizer and filled with a canary: a write at or past len is a
// sanitizer report at once in a sanitizer build, and the canary still shows
// it without one. Plain C++ (no test framework), for the fuzz targets too.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orvane_test {

class GuardedBuffer {
public:
    static constexpr std::size_t TAIL = 64;
    static constexpr unsigned char FILL = 0xA5;

    explicit GuardedBuffer(std::size_t len)
        : len_(len), block_(static_cast<unsigned char *>(std::malloc(len + TAIL))) {
        if (block_ == nullptr) {
            std::fputs("no memory for a guarded buffer\n", stderr);
            std::abort();
        }
        std::memset(block_, FILL, len + TAIL);
        ASAN_POISON_MEMORY_REGION(block_ + len_, TAIL);
    }
    ~GuardedBuffer() {
        ASAN_UNPOISON_MEMORY_REGION(block_ + len_, TAIL);
        std::free(block_);
    }
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;

    char *data() { return reinterpret_cast<char *>(block_); }
    const unsigned char *bytes() const { return block_; }
    std::size_t size() const { return len_; }
    std::size_t len() const { return len_; }

    // The zero-terminated string at the start (at most len bytes).
    std::string str() const {
        std::size_t n = 0;
        while (n < len_ && block_[n] != 0) ++n;
        return std::string(reinterpret_cast<const char *>(block_), n);
    }
    // Every one of the len bytes, the text and what lies behind it.
    std::string all() const { return std::string(reinterpret_cast<const char *>(block_), len_); }

    // True when no byte at or past len was written.
    bool tail_intact() const {
        ASAN_UNPOISON_MEMORY_REGION(block_ + len_, TAIL);
        bool intact = true;
        for (std::size_t i = 0; i < TAIL; ++i) intact = intact && block_[len_ + i] == FILL;
        ASAN_POISON_MEMORY_REGION(block_ + len_, TAIL);
        return intact;
    }
    bool guard_intact() const { return tail_intact(); }
    bool last_byte_zero() const { return block_[len_ - 1] == 0; }
    // True when every byte from the string's end up to len - 1 is zero.
    bool zero_filled() const {
        for (std::size_t i = str().size(); i < len_; ++i)
            if (block_[i] != 0) return false;
        return true;
    }
    // True when no byte at all was written.
    bool untouched() const {
        for (std::size_t i = 0; i < len_; ++i)
            if (block_[i] != FILL) return false;
        return tail_intact();
    }

private:
    std::size_t len_;
    unsigned char *block_;
};

}  // namespace orvane_test
