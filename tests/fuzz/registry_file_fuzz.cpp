// Fuzz target of the registry file reader: any bytes are read as a registry file, and what the
// registry would write of them must read back without a damaged line and write the same bytes
// again. The reader is private to the platform library, so its source is compiled into this
// program (tests/fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "registry_hive.h"

namespace {

using platform::registry_internal::Hive;
using platform::registry_internal::KeyPath;
using platform::registry_internal::ParseKeyPath;

// Every key the sub-key lists reach exists, down to a bounded depth.
void WalkKeys(const Hive& hive, const std::string& path, int depth) {
  KeyPath key;
  if (!ParseKeyPath(path, &key) || !hive.KeyExists(key)) std::abort();
  if (depth == 0) return;
  for (const std::string& name : hive.SubKeyNames(key)) {
    WalkKeys(hive, path.empty() ? name : path + "\\" + name, depth - 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const Hive hive = Hive::Parse(text, &errors);
  for (const std::string& error : errors) {
    if (error.rfind("line ", 0) != 0) std::abort();  // every damage names its line
  }
  const std::string written = hive.Serialize();

  std::vector<std::string> again_errors;
  const Hive again = Hive::Parse(written, &again_errors);
  if (!again_errors.empty()) std::abort();         // the registry reads all it writes
  if (again.Serialize() != written) std::abort();  // and writes it the same way
  WalkKeys(again, "", 4);
  return 0;
}
