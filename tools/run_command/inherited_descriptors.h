// The descriptors the run was handed beyond its standard streams (an operator's `exec 9<file`, a
// calling program's own files): the run needs none of them and keeps none, so that neither it nor
// anything it starts (the demo bank, the manager, gdb, curl) holds them.
#pragma once

// Closes every descriptor above standard error except `kept` (-1: none), which the run opened
// before it could look (its stop signals' descriptor).
void CloseInheritedDescriptors(int kept);
