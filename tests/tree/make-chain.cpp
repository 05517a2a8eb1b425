// make-chain DIR DEPTH: makes a chain of DEPTH directories named "d" in the
// existing directory DIR (DIR/d/d/...), each made relative to the descriptor
// of the one above, so that no path grows with the depth, and an empty file
// "leaf" in the last. Trees far deeper than a path can name, for the walks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-chain DIR DEPTH\n");
        return 2;
    }
    int fd = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const long depth = std::strtol(argv[2], nullptr, 10);
    for (long i = 0; fd >= 0 && i < depth; ++i) {
        if (::mkdirat(fd, "d", 0755) != 0) {
            std::perror("make-chain: mkdirat");
            return 1;
        }
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    const int leaf =
        fd < 0 ? -1 : ::openat(fd, "leaf", O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (leaf < 0) {
        std::perror("make-chain");
        return 1;
    }
    ::close(leaf);
    ::close(fd);
    return 0;
}
