/*
 * Decides whether the desktop would open a file with a graphical program. The file leads to a type
 * and the type to a default application, both by running xdg-mime; the application's desktop entry
 * is then found on disk and its text examined. Each step needs the result of the one before, and
 * the first that fails writes its reason and ends the chain.
 */
#include "desktop_application.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "qvplatform/child_process.h"
#include "qvplatform/file_system.h"

namespace platform::desktop {
namespace {

constexpr std::array<const char*, 2> kMimeTools = {"/usr/bin/xdg-mime", "/bin/xdg-mime"};
constexpr std::chrono::milliseconds kQueryLimit{5000};
constexpr size_t kQueryOutputLimit = 4096;
constexpr uint64_t kLargestEntry = 256u << 10;
constexpr std::string_view kEntryGroup = "[Desktop Entry]";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The first line of what `xdg-mime query <what> <argument>` prints; empty when it fails.
std::string Query(const char* tool, const char* what, const std::string& argument) {
  std::string output;
  RunOptions options;
  options.time_limit = kQueryLimit;
  options.output_limit = kQueryOutputLimit;
  const RunResult run = RunAndWait(tool, {tool, "query", what, argument}, output, options);
  if (!run.started || run.exit_code != 0) return {};
  // Without a newline, find returns npos and substr keeps the whole output.
  return std::string(Trimmed(std::string_view(output).substr(0, output.find('\n'))));
}

// A variable that is set but empty takes the fallback, just like one that is not set.
std::string Variable(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

// The applications folders, most particular first.
std::vector<std::string> ApplicationFolders() {
  const char* home = std::getenv("HOME");
  std::vector<std::string> folders = {
      Variable("XDG_DATA_HOME", std::string(home != nullptr ? home : "") + "/.local/share")};
  const std::string shared = Variable("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  for (size_t start = 0; start <= shared.size();) {
    // Capping npos at the size ends the last folder there and lets the loop stop. "/a::/b" gives
    // "/a" for 0 to 2, skips the empty part at 3, gives "/b" for 4 to 6, and start becomes 7, past
    // the size of 6.
    const size_t end = std::min(shared.find(':', start), shared.size());
    if (end > start) folders.push_back(shared.substr(start, end - start));
    start = end + 1;
  }
  for (std::string& folder : folders) folder += "/applications/";
  return folders;
}

// The desktop entry of an id ("vendor-name.desktop" may also lie at "vendor/name.desktop").
bool ReadEntry(const std::string& id, std::string* entry) {
  std::vector<std::string> names = {id};
  // Each further name turns one dash into a slash: "a-b-c.desktop" adds "a/b-c.desktop" and
  // "a-b/c.desktop".
  for (size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    std::string nested = id;
    nested[dash] = '/';
    names.push_back(nested);
  }
  FileSystem& files = DefaultFileSystem();
  // Folders form the outer loop, so a nested name in a more particular folder wins over the exact
  // name in a later one.
  for (const std::string& folder : ApplicationFolders()) {
    for (const std::string& name : names) {
      const std::string path = folder + name;
      uint64_t size = 0;
      // The size is asked first so that an entry above 256 KiB is not loaded; such an entry, or an
      // unreadable one, is passed over and the search goes on.
      if (files.FileSize(path, &size).ok() && size <= kLargestEntry &&
          files.ReadFile(path, entry).ok()) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool IsGraphicalEntry(std::string_view entry, std::string* reason) {
  bool inGroup = false;
  bool exec = false;
  for (size_t start = 0; start < entry.size();) {
    const size_t end = std::min(entry.find('\n', start), entry.size());
    const std::string_view line = Trimmed(entry.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.front() == '[') {
      // Each header switches the state anew, so an Exec or Terminal line of another group does not
      // count.
      inGroup = line == kEntryGroup;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) continue;
    // The split is at the first equals sign, so "Exec=env A=1 app" keeps "env A=1 app" as its
    // value.
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if ((key == "Terminal" || key == "Hidden") && value == "true") {
      *reason = key == "Terminal" ? "its program runs in a terminal" : "its entry is hidden";
      return false;
    }
    // Only noted, not returned: a Terminal or Hidden line may still follow and refuse the entry.
    if (key == "Exec" && !value.empty()) exec = true;
  }
  if (!exec) *reason = "its entry names no program";
  return exec;
}

bool OpensGraphically(const std::string& path, std::string* reason) {
  const char* tool = nullptr;
  for (const char* candidate : kMimeTools) {
    if (access(candidate, X_OK) == 0) {
      tool = candidate;
      break;
    }
  }
  if (tool == nullptr) {
    *reason = "xdg-mime is not installed";
    return false;
  }
  const std::string type = Query(tool, "filetype", path);
  if (type.empty()) {
    *reason = "the type of \"" + path + "\" is not known";
    return false;
  }
  const std::string application = Query(tool, "default", type);
  if (application.empty()) {
    *reason = "no program opens files of type " + type;
    return false;
  }
  std::string entry;
  if (!ReadEntry(application, &entry)) {
    *reason = "the entry " + application + " of type " + type + " is not installed";
    return false;
  }
  // Collected apart so that the final reason can name the application and the type in front of it.
  std::string why;
  if (!IsGraphicalEntry(entry, &why)) {
    *reason = application + ", the program of type " + type + ", is not graphical: " + why;
    return false;
  }
  return true;
}

}  // namespace platform::desktop
