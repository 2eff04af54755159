// A message look-up of the resource layer (set up once, then one query on the calling thread's
// connection to resource.cli) against the raw SQLite calls of the same SELECT on the same file,
// opened the same way (read-only and immutable): the ratio is the layer's own cost.
//
// The build folder is the installation: its Bin/ holds libgdm.so and its SysData/ the built
// databases. A registry in a temporary folder holds InstallPath and Language.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/bindings/gdm.h"
#include "qvplatform/installation.h"
#include "qvplatform/registry.h"
#include "framework/resources/message_texts.h"
#include "framework/resources/resource_databases.h"

namespace {

constexpr char kMessageId[] = "SDK0000";
constexpr char kStatement[] = "select content from msgstrings where msgid = ? and charset = ?";

class BuildInstallation {
 public:
  BuildInstallation() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    registryFolder_ = pattern;
    registry_ = std::make_unique<platform::FileRegistry>(registryFolder_);
    previous_ = platform::SetProcessRegistry(registry_.get());
    platform::SetInstallPathForTesting(kRoot);
    platform::RegKey key;
    platform::RegKey::Create(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Application", &key,
                             *registry_);
    key.WriteString("InstallPath", kRoot);
    key.WriteString("Language", "English");
    GDM::GetInstance();
    GDM::SetString("SYS:BASE:APPNAM", "QvSdk");
    GDM::SetString("SYS:LOCALFILE:ROOTDIR", kRoot);
    if (CurrentCharset() != kCharsetEnglish) throw std::runtime_error("resources not set up");
  }
  ~BuildInstallation() {
    platform::SetProcessRegistry(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(registryFolder_, ignored);
  }

  static inline const std::string kRoot = QV_BUILD_ROOT "/";

 private:
  std::string registryFolder_;
  std::unique_ptr<platform::FileRegistry> registry_;
  platform::Registry* previous_ = nullptr;
};

void SystemLookUp(benchmark::State& state) {
  static BuildInstallation installation;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetResourceText(kMessageId, kCharsetEnglish, kResourceMessage, false));
  }
}

void RawLookUp(benchmark::State& state) {
  sqlite3* db = nullptr;
  const std::string file = BuildInstallation::kRoot + "SysData/" + kResourceCli;
  const std::string uri = "file:" + file + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
      SQLITE_OK) {
    throw std::runtime_error("cannot open " + file);
  }
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kStatement, -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, kMessageId, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, kCharsetEnglish);
    if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error("no row");
    std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    benchmark::DoNotOptimize(text);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(RawLookUp)->Name("resources/ref/message");
BENCHMARK(SystemLookUp)->Name("resources/system/message");

BENCHMARK_MAIN();
