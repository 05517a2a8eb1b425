// Reading the kernel's mount table whole, in a heap block that doubles as it
// fills: linear in its length.
#include "mount_table.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "descriptor.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

constexpr const char *MOUNT_TABLE = "/proc/self/mounts";
constexpr std::size_t FIRST_BLOCK = 64 * 1024;

int failure() noexcept { return errno != 0 ? errno : EIO; }

}  // namespace

int read_mount_table(WholeFile &file) noexcept {
    const Descriptor fd(retry_eintr([&] { return ::open(MOUNT_TABLE, O_RDONLY | O_CLOEXEC); }));
    if (!fd.valid()) return failure();
    std::size_t capacity = FIRST_BLOCK;
    file.bytes = allocate_bytes(capacity);
    if (!file.bytes) return ENOMEM;
    for (;;) {
        if (file.size == capacity) {
            HeapBytes larger = allocate_bytes(capacity * 2);
            if (!larger) return ENOMEM;
            std::memcpy(larger.get(), file.bytes.get(), file.size);
            file.bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t n = retry_eintr(
            [&] { return ::read(fd.get(), file.bytes.get() + file.size, capacity - file.size); });
        if (n < 0) return failure();
        if (n == 0) return 0;
        file.size += static_cast<std::size_t>(n);
    }
}

}  // namespace orvane
