// Free and total space of a file system, from statfs.
#include "UnixOrvane_filesys.h"
