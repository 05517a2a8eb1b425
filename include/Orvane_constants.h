/* Buffer sizes shared by the natives and by native callers of the library. */
#ifndef ORVANE_CONSTANTS_H
#define ORVANE_CONSTANTS_H

/* A path buffer holds at most 4095 bytes of path and a terminating zero. */
#define ORVANE_PATH_BUFFER_SIZE 4096
/* A user or group name buffer holds at most 1023 bytes and a terminating zero. */
#define ORVANE_NAME_BUFFER_SIZE 1024
/* Buffer for the reentrant user and group database look-ups. */
#define ORVANE_LOOKUP_BUFFER_SIZE 16768

#endif
