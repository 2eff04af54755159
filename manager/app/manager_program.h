// The manager program: the loader, the single-instance check, the request processing with its
// logs, options and QVSDK binding, and the main form: its window when a display answers (and
// --console was not given; window_road.h), else its logic driven by the command line on the
// console. Both end in order once stop is set (by SIGINT, SIGTERM or SIGHUP, stop_signals.h),
// also when it was set before they began.
#pragma once

#include <atomic>

#include "manager/app/command_line.h"

// Runs the program; returns its exit code.
// argc and argv: the program's, for the GUI; they outlive the call. stop: the stop request, set
// from a signal handler.
int RunManagerProgram(const ProgramOptions& options, int& argc, char** argv,
                      const std::atomic<bool>& stop);
