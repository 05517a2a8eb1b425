// Entry line now, exit line when the scope ends.
#pragma once

#include <utility>

#include "Orvane_log.h"
#include "log_switch.hpp"

namespace orvane {

class LogScope {
public:
    explicit LogScope(const char *name) noexcept : name_(name) {
        if (entryexit_log_on()) Orvane_log_entry(name_);
    }
    ~LogScope() {
        if (entryexit_log_on()) Orvane_log_exit(name_);
    }
    LogScope(const LogScope &) = delete;
    LogScope &operator=(const LogScope &) = delete;

private:
    const char *name_;
};

// The call of work inside a LogScope; out of line, so that the natives' own
// path (the log off) sets up no frame for it.
template <class Result, class... Params>
[[gnu::noinline]] Result in_open_log_scope(const char *name, Result (*work)(Params...) noexcept,
                                           Params... args) noexcept {
    const LogScope scope(name);
    return work(args...);
}

// Runs work(args...) inside a LogScope named name and returns what it returns.
// With the entry/exit log off, as it nearly always is, work is called without
// the scope: a native then hands its call on as a tail call, and keeps no
// frame open for an exit line that is not written.
template <class Result, class... Params, class... Args>
[[gnu::always_inline]] inline Result in_log_scope(const char *name,
                                                  Result (*work)(Params...) noexcept,
                                                  Args &&...args) noexcept {
    if (entryexit_log_on()) [[unlikely]]
        return in_open_log_scope<Result, Params...>(name, work, std::forward<Args>(args)...);
    return work(std::forward<Args>(args)...);
}

}  // namespace orvane
