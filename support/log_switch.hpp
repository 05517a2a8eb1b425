// The log's two switches, for the library's own hot paths: a relaxed load of
// each, inline, so that a switched-off log costs no call. They are set once at
// load (Orvane_log_init_dbg) and read by every thread; being atomics, those
// reads race with nothing, and no lock is taken to read them.
#pragma once

#include <atomic>

namespace orvane {

extern std::atomic<int> debug_log_switch;
extern std::atomic<int> entryexit_log_switch;

inline bool debug_log_on() noexcept {
    return debug_log_switch.load(std::memory_order_relaxed) != 0;
}
inline bool entryexit_log_on() noexcept {
    return entryexit_log_switch.load(std::memory_order_relaxed) != 0;
}
// Neither switch on: no line of any kind is written.
inline bool log_off() noexcept { return !debug_log_on() && !entryexit_log_on(); }

}  // namespace orvane
