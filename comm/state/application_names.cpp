// The process-wide application-name texts.
#include "comm/state/application_names.h"

#include <mutex>

namespace qvcom {
namespace {

// One mutex guards both texts, so they are replaced together.
struct Names {
  std::mutex mutex;
  std::string name;
  std::string name_version;
};

Names& TheNames() {
  // Built on first use; the language makes this initialization thread-safe.
  static Names names;
  return names;
}

}  // namespace

void SetApplicationNames(const std::string& name, const std::string& version) {
  Names& names = TheNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  names.name = name;
  // "App" and "1.0" give "App1.0".
  names.name_version = name + version;
}

std::string ApplicationName() {
  Names& names = TheNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  // The copy is made while the lock is still held.
  return names.name;
}

std::string ApplicationNameVersion() {
  Names& names = TheNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  return names.name_version;
}

}  // namespace qvcom
