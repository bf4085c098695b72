// SPDX-License-Identifier: GPL-3.0-or-later
// Pondera's entry point; the start-up and shutdown sequence is RunProgram.
#include "app/startup.h"

int main(int argc, char** argv) { return pondera::RunProgram(argc, argv); }
