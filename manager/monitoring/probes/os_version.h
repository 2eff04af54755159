// The operating system as the system check describes it: the distribution's name from
// os-release, the kernel from uname, and the word size of the machine.
//
// Threads: any thread; no state.
#pragma once

#include <string>

#include "qvplatform/file_system.h"

namespace probes {

struct KernelInfo {
  std::string sysname;  // "Linux"
  std::string release;  // "6.1.0-18-amd64"
  std::string machine;  // "x86_64"
};

// The text from an os-release file's content and the kernel: PRETTY_NAME (else NAME and
// VERSION, else "Linux"), then "(" + sysname + " " + release + ")", then ", 64-bit" on x86_64 and
// aarch64, ", 32-bit" on i386 to i686 and arm, nothing on others. Example:
// "Debian GNU/Linux 12 (bookworm)(Linux 6.1.0-18-amd64), 64-bit". Empty when the kernel is not
// known (no sysname).
std::string DescribeOperatingSystem(const std::string& osRelease, const KernelInfo& kernel);

}  // namespace probes

// The running system's text: /etc/os-release (else /usr/lib/os-release) read through the
// file-system seam, and uname; empty when uname fails.
std::string GetOSVersionText(platform::FileSystem& fileSystem = platform::DefaultFileSystem());
