// Reading the kernel's mount table whole, in a heap block that doubles as it
// fills: linear in its length.
#include "mount_table.hpp"

#include <mntent.h>
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace orvane {
namespace {

constexpr const char *MOUNT_INFO = "/proc/self/mountinfo";
constexpr const char *MOUNTS = "/proc/self/mounts";
constexpr std::size_t FIRST_BLOCK = 64 * 1024;

// getmntent hands out one static record: its readings here go one at a time.
pthread_mutex_t entries_mutex = PTHREAD_MUTEX_INITIALIZER;

int failure() noexcept { return errno != 0 ? errno : EIO; }

// Room for at least more bytes after file.size: false where no memory can be had.
bool reserve(WholeFile &file, std::size_t more) noexcept {
    if (file.capacity - file.size >= more) return true;
    std::size_t capacity = file.capacity == 0 ? FIRST_BLOCK : file.capacity;
    while (capacity - file.size < more) capacity *= 2;
    HeapBytes larger = allocate_bytes(capacity);
    if (!larger) return false;
    if (file.size > 0) std::memcpy(larger.get(), file.bytes.get(), file.size);
    file.bytes = std::move(larger);
    file.capacity = capacity;
    return true;
}

// A stream of the table, closed as it was opened: fclose, or endmntent.
class Stream {
public:
    using Close = int (*)(FILE *);
    Stream(FILE *stream, Close close) noexcept : stream_(stream), close_(close) {}
    ~Stream() {
        if (stream_ != nullptr) close_(stream_);
    }
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    FILE *get() const noexcept { return stream_; }

private:
    FILE *stream_;
    Close close_;
};

class EntriesLock {
public:
    EntriesLock() noexcept { pthread_mutex_lock(&entries_mutex); }
    ~EntriesLock() { pthread_mutex_unlock(&entries_mutex); }
    EntriesLock(const EntriesLock &) = delete;
    EntriesLock &operator=(const EntriesLock &) = delete;
};

// Every byte of the stream: fread retries an interrupted read itself.
int read_stream(FILE *stream, WholeFile &file) noexcept {
    for (;;) {
        if (!reserve(file, 1)) return ENOMEM;
        const std::size_t n =
            std::fread(file.bytes.get() + file.size, 1, file.capacity - file.size, stream);
        file.size += n;
        if (n == 0) return std::ferror(stream) ? failure() : 0;
    }
}

// One field as getmntent gave it, ended by a NUL: a C string holds none, so
// the fields come back exactly, empty ones too.
bool append_field(WholeFile &file, const char *field) noexcept {
    const std::size_t length = std::strlen(field) + 1;
    if (!reserve(file, length)) return false;
    std::memcpy(file.bytes.get() + file.size, field, length);
    file.size += length;
    return true;
}

// The entries getmntent reads from /proc/self/mounts, four fields each.
int read_entries(WholeFile &file) noexcept {
    const EntriesLock lock;
    const Stream stream(setmntent(MOUNTS, "r"), endmntent);
    if (stream.get() == nullptr) return failure();
    errno = 0;
    std::size_t count = 0;
    while (const struct mntent *entry = getmntent(stream.get())) {
        if (!append_field(file, entry->mnt_fsname) || !append_field(file, entry->mnt_dir) ||
            !append_field(file, entry->mnt_type) || !append_field(file, entry->mnt_opts))
            return ENOMEM;
        ++count;
        errno = 0;
    }
    return count == 0 ? errno : 0;
}

}  // namespace

int read_mount_table(WholeFile &file, MountFormat &format) noexcept {
    const Stream info(std::fopen(MOUNT_INFO, "re"), std::fclose);
    if (info.get() != nullptr) {
        format = MountFormat::mountinfo;
        return read_stream(info.get(), file);
    }
    format = MountFormat::mounts;
    return read_entries(file);
}

}  // namespace orvane
