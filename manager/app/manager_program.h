// The manager program without a window: the loader, the single-instance check, the request
// processing with its logs, options and QVSDK binding, the main form's core driven by the
// command line, and the orderly end on SIGINT or SIGTERM.
#pragma once

#include "manager/app/command_line.h"

// Runs the program; returns its exit code.
int RunManagerProgram(const ProgramOptions& options);
