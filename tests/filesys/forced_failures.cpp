// Wrappers that the test build of the library is linked with
// (-Wl,--wrap=malloc,--wrap=calloc,--wrap=free,--wrap=statfs64): they pass
// every call on to the real function, fail a chosen allocation, count blocks,
// and can alter what statfs64 reports. The compiler turns a malloc followed
// by zero-filling into calloc, so both count as allocations.
#include "forced_failures.h"

#include <sys/statfs.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#define FORCED_EXPORT __attribute__((visibility("default")))

extern "C" void *__real_malloc(std::size_t size);
extern "C" void *__real_calloc(std::size_t count, std::size_t size);
extern "C" void __real_free(void *block);
extern "C" int __real_statfs64(const char *path, struct statfs64 *record);

namespace {

std::atomic<long> fail_at{0};
std::atomic<long> calls{0};
std::atomic<long> live{0};
std::atomic<long> bsize_factor{1};

}  // namespace

extern "C" {

namespace {

// True when this allocation is the one to fail.
bool fails_now() {
    if (++calls != fail_at.load()) return false;
    errno = ENOMEM;
    return true;
}

void *counted(void *block) {
    if (block != nullptr) ++live;
    return block;
}

}  // namespace

FORCED_EXPORT void *__wrap_malloc(std::size_t size) {
    return fails_now() ? nullptr : counted(__real_malloc(size));
}

FORCED_EXPORT void *__wrap_calloc(std::size_t count, std::size_t size) {
    return fails_now() ? nullptr : counted(__real_calloc(count, size));
}

FORCED_EXPORT void __wrap_free(void *block) {
    if (block != nullptr) --live;
    __real_free(block);
}

FORCED_EXPORT int __wrap_statfs64(const char *path, struct statfs64 *record) {
    const int rc = __real_statfs64(path, record);
    if (rc == 0) record->f_bsize *= bsize_factor.load();
    return rc;
}

FORCED_EXPORT void forced_malloc_reset(long fail_nth) {
    calls = 0;
    live = 0;
    fail_at = fail_nth;
}

FORCED_EXPORT long forced_malloc_calls(void) { return calls.load(); }
FORCED_EXPORT long forced_malloc_live(void) { return live.load(); }
FORCED_EXPORT void forced_statfs_bsize_factor(long factor) { bsize_factor = factor; }

}  // extern "C"
