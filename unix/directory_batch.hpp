// A directory's names read in batches with getdents64, from a position its
// caller keeps (the kernel's cookie), so that a listing of any size needs
// room for one batch only, and a descriptor closed and reopened between two
// batches goes on where the last one ended.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

// Takes the names of one batch, in the order the directory gives them ("."
// and ".." left out).
class NameSink {
public:
    // One entry: its name (zero-ended, length bytes) and the type the directory
    // gives (a DT_ value). 0, or an errno that ends the batch.
    virtual int take(const char *name, std::size_t length, unsigned char type) noexcept = 0;

protected:
    ~NameSink() = default;
};

// Where a batch starts and what it read.
struct BatchCursor {
    std::int64_t cookie = 0;  // in: where to start (0: the first entry); out: the next batch's
    bool end = false;         // out: the directory has no entries past this batch
};

// The least room a batch takes: enough for the longest name, and entries to match.
inline constexpr std::size_t BATCH_MIN_ENTRIES = 12;
inline constexpr std::size_t BATCH_MIN_NAME_BYTES = 288;

// Reads the entries of the directory fd from cursor.cookie on into sink: at most
// max_entries entries whose names hold at most max_name_bytes bytes between them (each
// no less than the minimums above), in whole getdents64 reads sized so that what one
// returns always fits. The batch ends at the directory's end (cursor.end) or where the
// room left would take only a short read. 0, or the errno (of lseek, getdents64, or the
// sink's); cursor then is as it was given.
int read_name_batch(int fd, BatchCursor &cursor, std::size_t max_entries,
                    std::size_t max_name_bytes, NameSink &sink) noexcept;

}  // namespace orvane
