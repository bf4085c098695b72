// SPDX-License-Identifier: GPL-3.0-or-later
// Number helpers shared by the whole program, by layer: the exact
// intermediate type (core/numbers/extended.h), the stored format
// (core/numbers/storedreal.h), the one reader of decimal numbers
// (core/numbers/decimalreader.h), the one fixed-point writer (core/numbers/fixedwriter.h)
// and the shortest writer of stored values (core/numbers/shortestwriter.h). A file
// that needs only some of them may include those alone.
#pragma once

#include "core/numbers/decimalreader.h"
#include "core/numbers/extended.h"
#include "core/numbers/fixedwriter.h"
#include "core/numbers/shortestwriter.h"
#include "core/numbers/storedreal.h"
