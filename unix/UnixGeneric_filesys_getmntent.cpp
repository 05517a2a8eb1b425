// The mount list, read from the system's mount table.
#include "UnixOrvane_filesys.h"
