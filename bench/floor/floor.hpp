// The floor benchmarks: the bare system calls of each native.
#pragma once

#include <string>

namespace orvane_bench {

// The harness's fixture: DIR/file (mode 0640), DIR/link (to "file"), and
// DIR/new-link, which the link benchmark creates and removes.
struct FloorFixture {
    std::string dir, file, link, new_link, link_text, user, group;

    static FloorFixture in(const std::string &dir, const std::string &user,
                           const std::string &group) {
        return {dir, dir + "/file", dir + "/link", dir + "/new-link", "file", user, group};
    }
};

// Registers every floor benchmark with Google Benchmark, named by the calls it
// makes ("lstat", "open+fstat+fchmodat2+close", ...), on the paths of fixture.
void register_floors(const FloorFixture &fixture);

}  // namespace orvane_bench
