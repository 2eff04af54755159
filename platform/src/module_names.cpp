// The Windows module and program names of the system mapped to the files of this platform.
#include <string>
#include <string_view>

#include "qvplatform/ascii.h"
#include "qvplatform/modules.h"
#include "qvplatform/paths.h"

namespace platform {

std::string ModuleFileName(std::string_view name) {
  const std::string text = ToLinuxPath(name);
  const std::string_view file = PathFileName(text);
  std::string out(PathFolder(text));
  if (AsciiEqualNoCase(PathExtension(file), ".dll")) {
    out.append("lib").append(file.substr(0, file.size() - 4)).append(".so");
  } else if (!file.empty() && file.find('.') == std::string_view::npos) {
    // Windows appends ".dll" to a module name without an extension.
    out.append("lib").append(file).append(".so");
  } else {
    out.append(file);
  }
  return out;
}

std::string ProgramFileName(std::string_view name) {
  std::string text = ToLinuxPath(name);
  if (AsciiEqualNoCase(PathExtension(text), ".exe")) text.resize(text.size() - 4);
  return text;
}

}  // namespace platform
