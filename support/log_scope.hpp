// Entry line now, exit line when the scope ends.
#pragma once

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

}  // namespace orvane
