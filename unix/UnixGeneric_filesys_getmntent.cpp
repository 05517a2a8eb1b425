// The mount list, read from the system's mount table.
#include <mntent.h>
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Orvane_exceptions.h"
#include "Orvane_log.h"
#include "UnixOrvane_filesys.h"
#include "log_scope.hpp"

namespace {

// getmntent hands out one static record, so every reading of the table in the
// process goes through this lock.
pthread_mutex_t mount_table_mutex = PTHREAD_MUTEX_INITIALIZER;

constexpr const char *MOUNT_TABLE = "/etc/mtab";

class MtabLock {
public:
    MtabLock() noexcept { pthread_mutex_lock(&mount_table_mutex); }
    ~MtabLock() { pthread_mutex_unlock(&mount_table_mutex); }
    MtabLock(const MtabLock &) = delete;
    MtabLock &operator=(const MtabLock &) = delete;
};

// setmntent / endmntent.
class MountTable {
public:
    MountTable() noexcept : file_(setmntent(MOUNT_TABLE, "r")) {}
    ~MountTable() {
        if (file_ != nullptr) endmntent(file_);
    }
    MountTable(const MountTable &) = delete;
    MountTable &operator=(const MountTable &) = delete;

    explicit operator bool() const noexcept { return file_ != nullptr; }
    struct mntent *next() noexcept { return getmntent(file_); }

private:
    FILE *file_;
};

void report(int *status, int value) noexcept {
    if (status != nullptr) *status = value;
}

// A fresh array of count + 1 pointers holding the previous array's count
// pointers (its entries and its terminator), which is freed. Null when no
// memory could be had; the previous array is then kept.
char **grown(char **previous, std::uint32_t count) noexcept {
    const std::size_t bytes = (static_cast<std::size_t>(count) + 1) * sizeof(char *);
    auto *array = static_cast<char **>(std::malloc(bytes));
    if (array == nullptr) return nullptr;
    std::memset(array, 0, bytes);
    if (previous != nullptr) {
        std::memcpy(array, previous, static_cast<std::size_t>(count) * sizeof(char *));
        std::free(previous);
    }
    return array;
}

// A heap copy of a mount directory in a block of its length plus one byte.
char *copied(const char *dir) noexcept {
    const std::size_t size = std::strlen(dir) + 1;
    auto *block = static_cast<char *>(std::malloc(size));
    if (block == nullptr) return nullptr;
    std::memset(block, 0, size);
    std::memcpy(block, dir, size - 1);
    return block;
}

}  // namespace

extern "C" {

char **UnixOrvane_getMountList(int *status) noexcept {
    orvane::LogScope scope("UnixOrvane_getMountList");
    MtabLock lock;
    report(status, 0);
    MountTable table;
    if (!table) return nullptr;

    // One slot more per entry: the array is the list at every step.
    char **list = nullptr;
    std::uint32_t count = 0;
    while (struct mntent *entry = table.next()) {
        ++count;
        char **array = grown(list, count);
        if (array == nullptr) {
            Orvane_log("Failed to allocate memory for a resized mount list array.\n");
            report(status, ORVANE_OUT_OF_MEMORY);
            break;
        }
        list = array;
        char *dir = copied(entry->mnt_dir);
        if (dir == nullptr) {
            Orvane_log("Failed to allocate memory for a new string for the mount list.\n");
            report(status, ORVANE_OUT_OF_MEMORY);
            break;
        }
        list[count - 1] = dir;
        list[count] = nullptr;
    }
    return list;
}

void UnixOrvane_freeMountList(char **list) noexcept {
    orvane::LogScope scope("UnixOrvane_freeMountList");
    if (list == nullptr) return;
    for (std::size_t i = 0; list[i] != nullptr; ++i) {
        std::free(list[i]);
        list[i] = nullptr;
    }
    std::free(list);
}

}  // extern "C"
