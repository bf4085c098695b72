// SPDX-License-Identifier: GPL-3.0-or-later
// Number helpers shared by the whole program, by layer: the exact
// intermediate type (core/extended.h), the stored format
// (core/storedreal.h), the one reader of decimal numbers
// (core/decimalreader.h), the one fixed-point writer (core/fixedwriter.h)
// and the shortest writer of stored values (core/shortestwriter.h). A file
// that needs only some of them may include those alone.
#pragma once

#include "core/decimalreader.h"
#include "core/extended.h"
#include "core/fixedwriter.h"
#include "core/shortestwriter.h"
#include "core/storedreal.h"
