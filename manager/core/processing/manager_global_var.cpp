/*
 * Loads the system parameters once under a mutex and then answers from memory. The atomic values
 * are read without the lock, the corporation map only with it.
 */
#include "manager/core/processing/manager_global_var.h"

#include "framework/config/t_ini.h"
#include "framework/types/str_util.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/manager_options.h"

namespace manager {
namespace {

constexpr int kDefaultReloginInterval = 5000;

}  // namespace

void TManagerGlobalVar::Load() {
  std::lock_guard<std::mutex> guard(mutex_);
  // Checked under the lock, so a thread that waited for the first load does not read the file
  // again.
  if (loaded_.load()) return;
  const QVString path = ReadInstallPath(kManagerAppName) + "SysProp\\" + "sysparam.ini";
  std::string content;
  if (reader_ != nullptr && reader_->DecryptFileDefault(path, content)) {
    TIni ini;
    ini.LoadFromStream(content);
    const TIni::StringMap section = ini.GetSectionAsProperty("QVSDK");
    simpleLog_ = ini.GetSectionAsProperty("QVSDKSIMPLELOG");
    const auto interval = section.find("RELOGIN_INTERVAL");
    reloginInterval_.store(interval == section.end() ? 0 : StrUtil::ToInt(interval->second));
  } else {
    WriteSysLog("Load SysParam.INI file failed!", 1);
    reloginInterval_.store(kDefaultReloginInterval);
  }
  // Set last and on both branches: whoever sees Loaded() return true also finds the final
  // interval.
  loaded_.store(true);
}

bool TManagerGlobalVar::IsSimpleLogCorporation(const std::string& corporation) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return simpleLog_.count(corporation) != 0;
}

}  // namespace manager
