// The resident memory of this process, in megabytes (/proc/self/statm).
#pragma once

#include <unistd.h>

#include <fstream>

inline double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}
