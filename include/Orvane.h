/* Everything the library exports to native code. */
#ifndef ORVANE_H
#define ORVANE_H

#include "Orvane_constants.h"
#include "Orvane_exceptions.h"
#include "Orvane_helper.h"
#include "Orvane_log.h"
#include "Orvane_strutil.h"
#include "UnixOrvane_filesys.h"
#include "UnixOrvane_permshelper.h"

#endif
