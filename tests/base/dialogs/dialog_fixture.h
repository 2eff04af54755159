// The fixture of the dialogs' tests: the QVCom double as g_QVCom in a temporary installation
// (qvcom_test_environment.h: gdm, the crypto library, a registry of its own), the module's
// system information and parameter tables, a fake user interface that records the boxes, a
// language layer that leaves message ids as they are (a localised id reads as the id), a
// scripted login dialog seam, a scripted login engine, and the inserted USB key played by
// scripted crypto entries (FakeKey).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/dialogs/dialog_engine.h"
#include "base/dialogs/new_user_form.h"
#include "bindings/qvcom_test_environment.h"
#include "common/fake_language_layer.h"
#include "forms/memory_form_view.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace dialogs_test {

using platform::Cp936;

// The inserted key as the scripted crypto entries play it.
struct FakeKey {
  std::string number = "KEY0001";
  std::string certificate = "LOGIN-CERT";
  int32_t type = 0;
  std::string pin = "13572468";
  std::map<std::string, std::string> fields;  // "field/part" -> bytes
  std::string publicKey;
  std::string renewRequest = "RENEWAL-REQUEST";
  std::vector<std::pair<std::string, std::string>> pinChanges;  // (current, new) asked
  std::vector<std::string> openedWith;                          // PINs given to InitFSE
  int freedRequests = 0;
};

inline FakeKey& Key() {
  static FakeKey key;
  return key;
}

namespace fake_entries {

inline int32_t Copy(const std::string& bytes, char* out, int32_t* length) {
  std::memcpy(out, bytes.data(), bytes.size());
  *length = static_cast<int32_t>(bytes.size());
  return 1;
}
inline int32_t GetKeyNo(const char*, char* out, int32_t* length, char*) {
  return Copy(Key().number, out, length);
}
inline int32_t ReadCert(char* out, int32_t* length) { return Copy(Key().certificate, out, length); }
inline int32_t GetCertField(const char*, int32_t, const char* field, const char* part, char* out,
                            int32_t* length) {
  return Copy(Key().fields[std::string(field) + "/" + part], out, length);
}
inline int32_t MyPublicKey(char* out, int32_t* length, const char*, int32_t*) {
  return Copy(Key().publicKey, out, length);
}
inline int32_t ChangeKeyPin(const char* current, const char* pin, char* error) {
  Key().pinChanges.emplace_back(current, pin);
  if (Key().pin != current) {
    std::strcpy(error, "the key refused the PIN");
    return 0;
  }
  Key().pin = pin;
  return 1;
}
inline int32_t InitFSE(int32_t, const char* pin, char* error) {
  Key().openedWith.emplace_back(pin);
  if (Key().pin == pin) return 1;
  std::strcpy(error, "wrong PIN");
  return 0;
}
inline int32_t GetKeyType() { return Key().type; }
inline void FreeFSE() {}
inline int32_t MakeRenewRequest(char** request, int32_t* length) {
  *request = Key().renewRequest.data();
  *length = static_cast<int32_t>(Key().renewRequest.size());
  return 1;
}
// The library's own free, for every buffer that is not the scripted request.
inline QvCryptFreeBufferFn& LibraryFree() {
  static QvCryptFreeBufferFn free = nullptr;
  return free;
}
inline void FreeRequest(void* buffer) {
  if (buffer == Key().renewRequest.data()) {
    ++Key().freedRequests;
  } else if (LibraryFree() != nullptr) {
    LibraryFree()(buffer);
  }
}

}  // namespace fake_entries

// The engine's steps recorded by name; failures and outcomes scripted.
class ScriptedEngine final : public base::DialogEngine {
 public:
  std::vector<std::string> calls;
  std::string routeFailure;  // non-empty: CreateCommRoute raises it
  bool prepared = true;
  std::vector<std::string> loginNames;
  std::string prepareError = "QVSM048 no key";
  int loginResult = 0;
  std::string loginFailure;       // non-empty: Login raises it
  std::function<void()> onLogin;  // what the host login leaves in the store
  base::LoginRecord lastLogin;
  bool registered = true;                    // UpdateDoubleCert's result
  std::function<void()> onUpdateDoubleCert;  // what the download writes into the key
  std::function<void()> onDownloadHostList;

  void DownloadHostList() override {
    calls.push_back("DownloadHostList");
    if (onDownloadHostList) onDownloadHostList();
  }
  void CreateFSE() override { calls.push_back("CreateFSE"); }
  bool InitLogin(QVStringVector& names, QVString& error) override {
    calls.push_back("InitLogin");
    for (const std::string& name : loginNames) names.push_back(name);
    if (!prepared) error = prepareError;
    return prepared;
  }
  void CreateCommRoute() override {
    calls.push_back("CreateCommRoute");
    if (!routeFailure.empty()) throw TException(routeFailure);
  }
  int Login(base::LoginRecord& request, uint64_t) override {
    calls.push_back("Login");
    lastLogin = request;
    if (!loginFailure.empty()) throw TException(loginFailure);
    if (onLogin) onLogin();
    return loginResult;
  }
  bool UpdateDoubleCert() override {
    calls.push_back("UpdateDoubleCert");
    if (registered && onUpdateDoubleCert) onUpdateDoubleCert();
    return registered;
  }
  void CloseCommRoute() override { calls.push_back("CloseCommRoute"); }
  void ReleaseEnvelopeAndChannel() override { calls.push_back("ReleaseEnvelopeAndChannel"); }

  int Count(const std::string& call) const {
    int count = 0;
    for (const std::string& made : calls) count += made == call ? 1 : 0;
    return count;
  }
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    Key() = FakeKey();
    g_QVCom = new TQVCom(env_.module());
    g_SysInfo = new SysInfo();
    g_SysProperty = new TSysProperty("QvSdk");
    GDM::SetString("SYS:BASE:APPNAM", "QvSdk");
    GDM::SetString("SYS:LOCALFILE:ROOTDIR", env_.installation().install());
    // Nobody logged in, as the module's start leaves it.
    User().SetStatus(0);
    User().SetCertLogin(false);
    User().SetICNo("");
    User().SetCert("");
    User().SetLoginName("");
    User().SetUserNo("");
    g_SysInfo->BaseInfo.SetServerTimeDifferent(0);
    g_SysInfo->LocalFile.SetDefDataPath(true);
    g_SysInfo->LocalFile.SetTempDir(env_.installation().install() + "Temp/");
    TQVCrypt& crypt = *g_QVCrypt;
    crypt.pGetKeyNo = fake_entries::GetKeyNo;
    crypt.pReadCert = fake_entries::ReadCert;
    crypt.pGetCertField = fake_entries::GetCertField;
    crypt.pMyPublicKey = fake_entries::MyPublicKey;
    crypt.pChangeKeyPin = fake_entries::ChangeKeyPin;
    crypt.pInitFSE = fake_entries::InitFSE;
    crypt.pGetKeyType = fake_entries::GetKeyType;
    crypt.pFreeFSE = fake_entries::FreeFSE;
    crypt.pMakeRenewRequest = fake_entries::MakeRenewRequest;
    realFree_ = crypt.pFreeCryptBuffer;
    fake_entries::LibraryFree() = realFree_;
    crypt.pFreeCryptBuffer = fake_entries::FreeRequest;
    base::TNewUserRegistrationFrm::CommRouteCreated() = false;
  }

  ~DialogTest() override {
    g_QVCrypt->pFreeCryptBuffer = realFree_;
    base::InstallDialogEngine(nullptr);
    delete g_SysProperty;
    g_SysProperty = nullptr;
    delete g_SysInfo;
    g_SysInfo = nullptr;
    delete g_QVCom;
    g_QVCom = nullptr;
  }

  TUserInfo& User() { return g_SysInfo->UserInfo; }

  // A setting of the installation's registry.
  void SetSetting(const std::string& name, const std::string& value) {
    env_.registry().CreateKey(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey));
    env_.registry().SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                             platform::RegValue::Sz(name, value));
  }

  // The texts of the boxes shown so far, in order.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : ui_->MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  std::vector<platform::MessageBoxIcon> Icons() const {
    std::vector<platform::MessageBoxIcon> icons;
    for (const auto& box : ui_->MessageBoxes()) icons.push_back(box.icon);
    return icons;
  }
  // Forgets the boxes shown so far.
  void ClearBoxes() {
    shown_.reset();
    ui_ = std::make_shared<platform::test_support::FakeUserInterface>();
    shown_ = std::make_unique<platform::test_support::ScopedUserInterface>(ui_);
  }

  // The request packet of every Comm exchange of a transaction, in order.
  std::vector<QVIniPlus> Sent(const std::string& transaction) const {
    std::vector<QVIniPlus> packets;
    for (const auto& request : env_.com().Requests("Comm")) {
      if (request.key != transaction) continue;
      QVIniPlus packet;
      packet.Parse(request.text);
      packets.push_back(packet);
    }
    return packets;
  }

  // The five required parameter tables, with the identity document types of sysparam.ini.
  void WriteParameterFiles() {
    for (const char* file : {"city.ini", "newcity.ini", "newhostparam.ini", "financefmt.ini"}) {
      env_.WriteDefinitions(file, "[NONE]\r\nA=B\r\n");
    }
    env_.WriteDefinitions("sysparam.ini", "[NCCTFTYP]\r\nP01=" + Cp936(u8"身份证") + "\r\n");
  }

  mutable qvtest::QvComTestEnvironment env_;
  qvtest::QvComDouble& com_ = env_.com();
  std::shared_ptr<platform::test_support::FakeUserInterface> ui_ =
      std::make_shared<platform::test_support::FakeUserInterface>();
  std::unique_ptr<platform::test_support::ScopedUserInterface> shown_ =
      std::make_unique<platform::test_support::ScopedUserInterface>(ui_);
  std::shared_ptr<FakeLanguageLayer> layer_ = std::make_shared<FakeLanguageLayer>(936);
  ScopedLanguageLayer scopedLayer_{layer_};
  std::shared_ptr<qvtest::ScriptedLoginDialogs> dialogs_ =
      std::make_shared<qvtest::ScriptedLoginDialogs>();
  qvtest::ScopedLoginDialogs installedDialogs_{dialogs_};
  std::shared_ptr<ScriptedEngine> engine_ = std::make_shared<ScriptedEngine>();
  std::shared_ptr<base::DialogEngine> previousEngine_ = base::InstallDialogEngine(engine_);
  forms::MemoryFormView view_;

 private:
  QvCryptFreeBufferFn realFree_ = nullptr;
};

}  // namespace dialogs_test
