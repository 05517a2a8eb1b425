// A destination of exactly len bytes, followed by a tail that is poisoned for
// AddressSanitizer and filled with a canary: a write at or past len is a
// sanitizer report at once, and the canary still shows it without one.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvane_fuzz {

// Stops the run with a message; libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char *what) {
    std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what);
    std::abort();
}

inline void require(bool ok, const char *what) {
    if (!ok) fail(what);
}

class GuardedBuffer {
public:
    static constexpr std::size_t TAIL = 64;
    static constexpr unsigned char FILL = 0xA5;

    explicit GuardedBuffer(std::size_t len)
        : len_(len), block_(static_cast<unsigned char *>(std::malloc(len + TAIL))) {
        if (block_ == nullptr) fail("no memory for the buffer");
        std::memset(block_, FILL, len + TAIL);
        ASAN_POISON_MEMORY_REGION(block_ + len_, TAIL);
    }
    ~GuardedBuffer() {
        require(tail_intact(), "a write at or past len");
        std::free(block_);
    }
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;

    char *data() { return reinterpret_cast<char *>(block_); }
    const unsigned char *bytes() const { return block_; }
    std::size_t size() const { return len_; }

    bool tail_intact() {
        ASAN_UNPOISON_MEMORY_REGION(block_ + len_, TAIL);
        bool intact = true;
        for (std::size_t i = 0; i < TAIL; ++i) intact = intact && block_[len_ + i] == FILL;
        ASAN_POISON_MEMORY_REGION(block_ + len_, TAIL);
        return intact;
    }

private:
    std::size_t len_;
    unsigned char *block_;
};

}  // namespace orvane_fuzz
