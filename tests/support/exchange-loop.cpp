// exchange-loop A B: swaps the two names A and B with renameat2
// RENAME_EXCHANGE, over and over, until it is killed; prints "swapping" once
// the first exchange has been made. A race partner for the tests of code that
// must never be led through a directory swapped for a link.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: exchange-loop A B\n");
        return 2;
    }
    bool told = false;
    for (;;) {
        if (syscall(SYS_renameat2, AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
            std::perror("exchange-loop: renameat2");
            return 1;
        }
        if (!told) {
            std::puts("swapping");
            std::fflush(stdout);
            told = true;
        }
    }
}
