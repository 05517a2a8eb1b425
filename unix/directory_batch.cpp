#include "directory_batch.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "beneath.hpp"
#include "retry.hpp"

namespace orvane {
namespace {

struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// The least a getdents64 record takes: its header and a one-byte name with its zero, aligned.
constexpr std::size_t MIN_RECORD = 24;
// The most one read asks for; a batch asks for less only where its room is less.
constexpr std::size_t READ_BYTES = 32768;
// A batch that has entries ends rather than make a read shorter than this.
constexpr std::size_t SHORT_READ = READ_BYTES / 4;

// The bytes one read may ask for with this room: every record it returns then fits, as a
// record is never shorter than MIN_RECORD and holds more bytes than its name.
std::size_t read_size(std::size_t entries_left, std::size_t name_bytes_left) noexcept {
    const std::size_t size = std::min({READ_BYTES, name_bytes_left, entries_left * MIN_RECORD});
    return size & ~static_cast<std::size_t>(7);
}

}  // namespace

int read_name_batch(int fd, BatchCursor &cursor, std::size_t max_entries,
                    std::size_t max_name_bytes, NameSink &sink) noexcept {
    if (max_entries < BATCH_MIN_ENTRIES || max_name_bytes < BATCH_MIN_NAME_BYTES) return EINVAL;
    // The position is a directory cookie of 64 bits (ext4 gives hashes that a 32-bit off_t
    // cannot hold): lseek64 takes it whole on every machine.
    if (::lseek64(fd, static_cast<off64_t>(cursor.cookie), SEEK_SET) < 0) return errno;
    alignas(8) std::array<char, READ_BYTES> buffer;
    std::int64_t cookie = cursor.cookie;
    std::size_t entries = 0;
    std::size_t name_bytes = 0;
    for (;;) {
        const std::size_t size = read_size(max_entries - entries, max_name_bytes - name_bytes);
        if (size < BATCH_MIN_NAME_BYTES || (entries > 0 && size < SHORT_READ)) break;
        const long got =
            retry_eintr([&] { return syscall(SYS_getdents64, fd, buffer.data(), size); });
        if (got < 0) return errno;
        if (got == 0) {
            cursor.end = true;
            break;
        }
        for (long at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const LinuxDirent64 *>(buffer.data() + at);
            at += entry->d_reclen;
            cookie = entry->d_off;
            if (is_dot_or_dotdot(entry->d_name)) continue;
            const std::size_t length = std::strlen(entry->d_name);
            if (const int err = sink.take(entry->d_name, length, entry->d_type); err != 0)
                return err;
            ++entries;
            name_bytes += length;
        }
    }
    cursor.cookie = cookie;
    return 0;
}

}  // namespace orvane
