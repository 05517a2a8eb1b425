/* Native code using the installed library through its umbrella header: the mode bit test
 * and the mount list. Prints the number of mount directories; exits 1 on a wrong answer. */
#include <Orvane.h>

#include <stdio.h>
#include <string.h>

int main(void) {
    /* The link test: both bits of 0120000 set for a link, not for a regular file. */
    if (Orvane_isFlagSet(0120777, 0120000) != 1 || Orvane_isFlagSet(0100644, 0120000) != 0) {
        fprintf(stderr, "Orvane_isFlagSet gave a wrong answer\n");
        return 1;
    }
    int status = -1;
    char **mounts = UnixOrvane_getMountList(&status);
    if (mounts == NULL || status != 0) {
        fprintf(stderr, "UnixOrvane_getMountList: list %p, status %d\n", (void *)mounts, status);
        UnixOrvane_freeMountList(mounts);
        return 1;
    }
    int count = 0;
    int root = 0;
    for (char **mount = mounts; *mount != NULL; mount++) {
        count++;
        root |= strcmp(*mount, "/") == 0;
    }
    UnixOrvane_freeMountList(mounts);
    if (!root) {
        fprintf(stderr, "/ is not among the %d mount directories\n", count);
        return 1;
    }
    printf("%d\n", count);
    return 0;
}
