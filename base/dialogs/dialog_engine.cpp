#include "base/dialogs/dialog_engine.h"

#include <mutex>

#include "base/engine_objects.h"
#include "base/key_rules.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

class RealEngine final : public DialogEngine {
 public:
  void DownloadHostList() override { COnlineLogin::DownloadHostList(); }
  void CreateFSE() override {
    if (!COnlineLogin::CreateFSE()) throw TException("g_QVCrypt->pCreateFSE failed.");
  }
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

}  // namespace base
