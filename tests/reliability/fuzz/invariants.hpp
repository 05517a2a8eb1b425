// The fuzz targets' invariant checks: a broken one stops the run, and
// libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "guarded_buffer.hpp"

namespace orvane_fuzz {

[[noreturn]] inline void fail(const char *what) {
    std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what);
    std::abort();
}

inline void require(bool ok, const char *what) {
    if (!ok) fail(what);
}

// The shared guarded buffer, whose tail is checked when it goes.
class GuardedBuffer : public orvane_test::GuardedBuffer {
public:
    using orvane_test::GuardedBuffer::GuardedBuffer;
    ~GuardedBuffer() { require(tail_intact(), "a write at or past len"); }
};

}  // namespace orvane_fuzz
