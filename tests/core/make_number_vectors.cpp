// SPDX-License-Identifier: GPL-3.0-or-later
// Writes number_vectors.txt from the x86-64 hardware's answers:
//   build/dev/tests/core/make_number_vectors > tests/core/number_vectors.txt
#include <cstdio>

#include "tests/core/x87_reference.h"

// Prints a header and the generated vectors to standard output; without the x87 format it writes
// only to stderr and returns 1, so no vectors are produced.
int main() {
#ifdef PONDERA_HAVE_X87
  // The test skips lines that start with #.
  std::puts("# Answers of the x87 80-bit format, from tests/core/make_number_vectors.cpp;");
  std::puts("# the line format is described in tests/core/number_vectors.h.");
  for (const std::string& line : pondera::vectors::MakeX87Vectors(1, {120, 120, 3}))
    std::puts(line.c_str());
  return 0;
#else
  std::fputs("make_number_vectors needs long double to be the x87 80-bit format\n", stderr);
  return 1;
#endif
}
