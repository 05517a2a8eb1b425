// Class updaters of the permission bits.
#include "UnixOrvane_permshelper.h"
