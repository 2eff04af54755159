// The resident memory of this process, in megabytes: now (/proc/self/statm) and at its peak
// (VmHWM in /proc/self/status, kept by the kernel, so that a moment between two samples counts
// too), and the reset of that peak to the present, so that one wave's peak is read apart from the
// waves before it.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>

inline double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// 0 when it cannot be read.
inline double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Where the kernel does not take the reset, the peak stays that of the whole process: higher,
// never lower.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }
