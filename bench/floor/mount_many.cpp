// mount_many DIR N -- CMD [ARG...]: makes N bind mounts of DIR/src on
// DIR/m/1 ... DIR/m/N, then runs CMD. Meant for a private mount namespace
// (unshare -m --propagation private), so that the mounts are seen by CMD alone
// and go with the namespace. One mount(2) call per entry: 50,000 entries take
// a second or so, where mount(8) would take minutes.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: mount_many DIR N -- CMD [ARG...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long n = std::strtol(argv[2], nullptr, 10);
    const std::string src = dir + "/src";
    const std::string base = dir + "/m";
    if ((::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) ||
        (::mkdir(src.c_str(), 0755) != 0 && errno != EEXIST) ||
        (::mkdir(base.c_str(), 0755) != 0 && errno != EEXIST)) {
        std::perror("mount_many: mkdir");
        return 1;
    }
    for (long i = 1; i <= n; ++i) {
        const std::string target = base + "/" + std::to_string(i);
        if ((::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST) ||
            ::mount(src.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            std::fprintf(stderr, "mount_many: %s: %s\n", target.c_str(), std::strerror(errno));
            return 1;
        }
    }
    ::execvp(argv[4], argv + 4);
    std::perror("mount_many: exec");
    return 127;
}
