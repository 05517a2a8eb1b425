// Heap blocks from malloc, given back with free: the library needs no C++
// runtime beyond the C library.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace orvane {

struct FreeDeleter {
    void operator()(char *block) const noexcept { std::free(block); }
};

using HeapBytes = std::unique_ptr<char[], FreeDeleter>;

// size bytes, or null when no memory can be had.
inline HeapBytes allocate_bytes(std::size_t size) noexcept {
    return HeapBytes(static_cast<char *>(std::malloc(size)));
}

}  // namespace orvane
