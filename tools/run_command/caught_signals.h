// Whether a process catches a signal now, read from the signal masks of its /proc status. The run
// passes a stop on to the manager only once the manager catches it: a stop that came before the
// manager's first instruction waits that moment rather than killing a program that could not yet
// log its users out or write its end.
#pragma once

#include <sys/types.h>

#include <string_view>

// Whether the mask line `field` ("SigCgt", "SigIgn", ...) of a status text holds the signal;
// false when the line is missing or malformed.
bool StatusMaskHas(std::string_view status, std::string_view field, int signal_number);

// Whether the process catches the signal; false when it has gone or cannot be read.
bool ProcessCatches(pid_t pid, int signal_number);
