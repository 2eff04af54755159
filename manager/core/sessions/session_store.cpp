/*
 * Answers a session's reads of user number, corporation number and statistics switch from the
 * process-wide SysInfo and from gdm, through one shared object that holds no data of its own.
 */
#include "manager/core/sessions/session_store.h"

#include "framework/bindings/gdm.h"
#include "framework/system/sys_info.h"

namespace {

class FrameworkSessionStore final : public SessionStore {
 public:
  std::string UserNumber() override {
    // g_SysInfo is null before the loader has built it and again after FreeBaseLibraries, hence
    // the test on every read.
    return g_SysInfo != nullptr ? g_SysInfo->UserInfo.GetUserNo() : std::string();
  }
  std::string CorporationNumber() override {
    return g_SysInfo != nullptr ? g_SysInfo->CorpInfo.GetCorNbr() : std::string();
  }
  std::string StatisticsSwitch() override {
    return GDM::GetIniProperty("SYS:PROP:SYSPARAM", "QVSDKUSERLOG", "ONOROFF");
  }
};

}  // namespace

SessionStore& DefaultSessionStore() {
  static FrameworkSessionStore store;
  return store;
}
