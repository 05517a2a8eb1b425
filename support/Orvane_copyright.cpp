// Copyright text of the library and the exported pointer to it.
#include "Orvane_log.h"

namespace {

// 216 characters of text, then NUL bytes to the end of the array.
char copyright[300] =
    "Orvane native file attribute library for Java. "
    "Copyright (c) 2026 the Orvane developers. "
    "Licensed under the Apache License, Version 2.0. "
    "It reads and sets Unix permissions, owners, links and mount facts via JNI call.";

}  // namespace

extern "C" {
char *newcopyright = copyright;
}
