#include "base/dialogs/dialog_engine.h"

#include <mutex>

#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "framework/bindings/t_qv_com.h"

namespace base {
namespace {

class RealEngine final : public DialogEngine {
 public:
  void DownloadHostList() override { COnlineLogin::DownloadHostList(); }
  // As the login's preparation does: an envelope the crypto library does not make is logged
  // (COnlineLogin::CreateFSE) and the dialog goes on; the route's handshake enciphers the
  // exchange and refuses a server the settings do not allow.
  void CreateFSE() override { COnlineLogin::CreateFSE(); }
  bool InitLogin(QVStringVector& loginNames, QVString& error) override {
    return COnlineLogin::InitLogin(loginNames, error);
  }
  void CreateCommRoute() override { COnlineLogin::CreateCommRoute(); }
  int Login(LoginRecord& request, uint64_t owner) override {
    return COnlineLogin::Login(request, owner);
  }
  bool UpdateDoubleCert() override { return KeyHelper::UpdateDoubleCert(); }
  void CloseCommRoute() override {
    if (Com().pUninitCom != nullptr) Com().pUninitCom();
  }
  void ReleaseEnvelopeAndChannel() override { COnlineLogin::ReleaseEnvelopeAndChannel(); }
};

std::mutex& EngineLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<DialogEngine>& Installed() {
  static std::shared_ptr<DialogEngine> engine = std::make_shared<RealEngine>();
  return engine;
}

}  // namespace

std::shared_ptr<DialogEngine> Engine() {
  std::lock_guard<std::mutex> guard(EngineLock());
  return Installed();
}

std::shared_ptr<DialogEngine> InstallDialogEngine(std::shared_ptr<DialogEngine> engine) {
  std::lock_guard<std::mutex> guard(EngineLock());
  std::shared_ptr<DialogEngine> previous = Installed();
  Installed() = engine ? std::move(engine) : std::make_shared<RealEngine>();
  return previous;
}

void CreateCommRouteOutsideLogin() {
  const std::shared_ptr<DialogEngine> engine = Engine();
  engine->DownloadHostList();
  engine->CreateCommRoute();
}

}  // namespace base
