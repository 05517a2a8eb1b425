// A malloc (and calloc) that forwards to the C library's own, except on a thread that
// asked it to fail. Defined in the test program, it is the malloc that the
// library's calls reach.
#include "failing_malloc.hpp"

#include <cstddef>
#include <cstdlib>

namespace {
thread_local bool fail_here = false;
}

namespace foundation_test {
FailingMalloc::FailingMalloc() { fail_here = true; }
FailingMalloc::~FailingMalloc() { fail_here = false; }
}  // namespace foundation_test

// Sanitizers that bring their own allocator, as GCC and clang tell them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FOUNDATION_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define FOUNDATION_OWN_ALLOCATOR 1
#endif
#endif

#if defined(FOUNDATION_OWN_ALLOCATOR)

// The sanitizer owns the allocator; nothing is replaced.
bool foundation_test::malloc_can_fail() { return false; }

#else

extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);

bool foundation_test::malloc_can_fail() { return true; }

extern "C" void *malloc(std::size_t size) noexcept {
    if (fail_here) return nullptr;
    return __libc_malloc(size);
}

// The compiler may turn malloc and a zero fill into calloc.
extern "C" void *calloc(std::size_t count, std::size_t size) noexcept {
    if (fail_here) return nullptr;
    return __libc_calloc(count, size);
}

#endif
