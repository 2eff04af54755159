// The Windows module and program names of the system mapped to the files of this platform.
#include <string>
#include <string_view>

#include "qvplatform/ascii.h"
#include "qvplatform/modules.h"

namespace platform {
namespace {

struct SplitName {
  std::string folder;  // with its closing "/", or empty
  std::string file;
};

// Turns "\" into "/" and splits off the last component.
SplitName SplitLastComponent(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const size_t slash = text.rfind('/');
  if (slash == std::string::npos) return {std::string(), std::move(text)};
  return {text.substr(0, slash + 1), text.substr(slash + 1)};
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() &&
         AsciiEqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

std::string ModuleFileName(std::string_view name) {
  SplitName split = SplitLastComponent(name);
  std::string& file = split.file;
  if (EndsWithNoCase(file, ".dll")) {
    file = "lib" + file.substr(0, file.size() - 4) + ".so";
  } else if (!file.empty() && file.find('.') == std::string::npos) {
    // Windows appends ".dll" to a module name without an extension.
    file = "lib" + file + ".so";
  }
  return split.folder + file;
}

std::string ProgramFileName(std::string_view name) {
  SplitName split = SplitLastComponent(name);
  if (EndsWithNoCase(split.file, ".exe")) split.file.resize(split.file.size() - 4);
  return split.folder + split.file;
}

}  // namespace platform
