// Lets a test make malloc fail on the calling thread, for the paths that
// take heap memory.
#pragma once

namespace foundation_test {

// False where the process's allocator cannot be replaced (sanitizer builds).
bool malloc_can_fail();

// While it lives, malloc returns null on the calling thread.
class FailingMalloc {
public:
    FailingMalloc();
    ~FailingMalloc();
    FailingMalloc(const FailingMalloc &) = delete;
    FailingMalloc &operator=(const FailingMalloc &) = delete;
};

}  // namespace foundation_test
