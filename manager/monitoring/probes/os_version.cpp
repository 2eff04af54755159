/*
 * Builds one line of text that names the distribution, the kernel and the word size. The uname
 * call and the file reads happen in one outer step; what they yield goes to a function that works
 * on strings alone and needs no system access. A release file that cannot be read costs only the
 * distribution's name, while a failing uname leaves the whole text empty.
 */
#include "manager/monitoring/probes/os_version.h"

#include <sys/utsname.h>

#include <map>
#include <sstream>

namespace probes {
namespace {

// The value of an os-release line: quotes removed, backslash escapes resolved.
std::string Unquote(const std::string& value) {
  if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') ||
      value.back() != value.front()) {
    return value;
  }
  std::string text;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    // The second test keeps the closing quote out of reach: a backslash that is the last character
    // before it has nothing to escape and stays as text.
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

std::map<std::string, std::string> ReleaseFields(const std::string& content) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string::npos) continue;
    fields[line.substr(0, equals)] = Unquote(line.substr(equals + 1));
  }
  return fields;
}

std::string WordSize(const std::string& machine) {
  if (machine == "x86_64" || machine == "aarch64") return ", 64-bit";
  if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686" ||
      machine.rfind("arm", 0) == 0) {
    return ", 32-bit";
  }
  return {};
}

}  // namespace

std::string DescribeOperatingSystem(const std::string& osRelease, const KernelInfo& kernel) {
  if (kernel.sysname.empty()) return {};
  auto fields = ReleaseFields(osRelease);
  std::string name = fields["PRETTY_NAME"];
  // Operator[] yields an empty string for a missing key, so absent and empty fields take the same
  // fallback.
  if (name.empty()) {
    name = fields["NAME"];
    if (!name.empty() && !fields["VERSION"].empty()) name += " " + fields["VERSION"];
  }
  if (name.empty()) name = "Linux";
  return name + "(" + kernel.sysname + " " + kernel.release + ")" + WordSize(kernel.machine);
}

}  // namespace probes

std::string GetOSVersionText(platform::FileSystem& fileSystem) {
  utsname names{};
  if (uname(&names) != 0) return {};
  std::string release;
  if (!fileSystem.ReadFile("/etc/os-release", &release).ok()) {
    release.clear();
    if (!fileSystem.ReadFile("/usr/lib/os-release", &release).ok()) release.clear();
  }
  return probes::DescribeOperatingSystem(
      release, probes::KernelInfo{names.sysname, names.release, names.machine});
}
