/*
 * Starts a helper program for a session that has logged in. The call operator collects the token,
 * then the two numbers from the store, then checks that the program exists, and only then calls
 * the spawner. Each step that fails ends the start there, and a TException from the token or the
 * store is caught here, so it does not reach the session.
 */
#include "manager/core/startup/assistant_starter.h"

#include "framework/bindings/t_qv_com.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/types/t_exception.h"
#include "manager/core/port/manager_port.h"
#include "manager/core/sessions/session_store.h"
#include "qvplatform/child_process.h"
#include "qvplatform/file_system.h"

namespace {

constexpr int32_t kUserTokenCode = 2008;

}  // namespace

AssistantStarter::AssistantStarter(std::string program, TokenSource token, SessionStore& store,
                                   ManagerPort* log, Spawner spawner)
    : program_(std::move(program)),
      token_(std::move(token)),
      store_(store),
      log_(log),
      spawner_(spawner ? std::move(spawner) : Spawner(platform::SpawnDetached)) {}

void AssistantStarter::operator()(QVSdkMain&) const {
  std::string token;
  try {
    // An empty token source is not a failure: the start goes on with an empty token argument.
    token = token_ ? token_() : std::string();
  } catch (const TException&) {
    return;  // no token: QVAs is not started
  }
  // The path comes first as argv[0], so the finished vector has four entries: path, token, user
  // number, corporation number.
  std::vector<std::string> arguments{program_, token};
  try {
    arguments.push_back(store_.UserNumber());
    arguments.push_back(store_.CorporationNumber());
  } catch (const TException&) {
    return;
  }
  if (!platform::DefaultFileSystem().Exists(program_)) {
    if (log_ != nullptr) log_->WriteSysLog("QVAs not started: no program " + program_, 1);
    return;
  }
  if (!spawner_(program_, arguments) && log_ != nullptr) {
    log_->WriteSysLog("QVAs not started: " + program_, 1);
  }
}

AssistantStarter::TokenSource UserTokenFromBank(TQVCom* com) {
  // The lambda keeps the bare pointer, so the binding must outlive every call of it; null is
  // tested at the call and not when the source is made.
  return [com]() -> std::string {
    if (com == nullptr) {
      // The call operator catches this and skips the start.
      throw TException("no host communication");
    }
    QVIniPlus request;
    QVIniPlus reply;
    com->Comm(kUserTokenCode, QVString("HELTOKEN"), request, reply);
    return reply.GetProperty("USERTOKEN", 0).GetValue("USRTKN");
  };
}
