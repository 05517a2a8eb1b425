// Entry line now, exit line when the scope ends.
#pragma once

#include "Orvane_log.h"

namespace orvane {

class LogScope {
public:
    explicit LogScope(const char *name) noexcept : name_(name) { Orvane_log_entry(name_); }
    ~LogScope() { Orvane_log_exit(name_); }
    LogScope(const LogScope &) = delete;
    LogScope &operator=(const LogScope &) = delete;

private:
    const char *name_;
};

}  // namespace orvane
