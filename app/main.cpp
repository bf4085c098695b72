// SPDX-License-Identifier: GPL-3.0-or-later
// Pondera's entry point; the start-up and shutdown sequence is RunProgram.
#include "app/startup.h"
#include "core/standarddescriptors.h"

int main(int argc, char** argv) {
  // Before Qt opens anything: started with standard error closed, the
  // display connection would take its number, and Qt's first warning would
  // go into the connection.
  pondera::OpenClosedStandardDescriptors();
  return pondera::RunProgram(argc, argv);
}
