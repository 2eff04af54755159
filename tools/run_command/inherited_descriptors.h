// The descriptors the run was handed beyond its standard streams (an operator's `exec 9<file`, a
// calling program's own files): the run needs none of them and keeps none, so that neither it nor
// anything it starts (the demo bank, the manager, gdb, curl) holds them.
#pragma once

#include <vector>

// Closes every descriptor above standard error except `kept`, which the run opened or took over
// before it could look (its stop signals' descriptor, the locks of its guard).
void CloseInheritedDescriptors(std::vector<int> kept);

// Opens /dev/null on each of the standard streams (0-2) that is closed.
void OpenClosedStandardStreams();
