/* A library that is not Orvane: its constructor appends a line to the file that
 * ORVANE_TEST_INTRUDER_MARKER names, so a test can tell whether a JVM ever ran it. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void intrude(void) {
    const char *marker = getenv("ORVANE_TEST_INTRUDER_MARKER");
    if (marker == NULL) {
        return;
    }
    int fd = open(marker, O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd >= 0) {
        (void)!write(fd, "intruder ran\n", 13);
        close(fd);
    }
}
