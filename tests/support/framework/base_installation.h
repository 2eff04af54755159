// The one test installation (installation/test_installation.h) for tests that start the modules
// through QVBase: Bin holding copies of libgdm.so, libQVCrypt.so, the QVCom double (libQVCom.so)
// and a QVBase stand-in (libQVBase.so, whole or without its TraceLog export), and Plugin holding
// the store's two test plug-ins as libEcho.so and libStoreBack.so; its registry holds the folder
// as InstallPath under HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\QvSdk\Application.
#pragma once

#include <string>

#include "comm/qvcom_double_client.h"
#include "framework/config/registry_helpers.h"
#include "installation/test_installation.h"
#include "qvplatform/installation.h"
#include "qvplatform/registry.h"

namespace qvtest {

inline constexpr char kTestAppName[] = "QvSdk";
inline constexpr const char* kTestAppKey = kApplicationKey;

class BaseInstallation {
 public:
  enum class QVBaseKind { kWhole, kWithoutTraceLog, kNone };

  explicit BaseInstallation(QVBaseKind kind = QVBaseKind::kWhole) : installation_(Plan(kind)) {}
  BaseInstallation(const BaseInstallation&) = delete;
  BaseInstallation& operator=(const BaseInstallation&) = delete;

  // The installation folder in Linux form with a closing "/".
  const std::string& install() const { return installation_.install(); }
  std::string File(const std::string& relative) const { return installation_.File(relative); }
  platform::Registry& registry() { return installation_.registry(); }

  // Writes the registry's InstallPath value (the installation hook is left alone).
  void SetInstallPathValue(const std::string& folder) {
    installation_.SetApplicationValue("InstallPath", folder);
  }

 private:
  static InstallationPlan Plan(QVBaseKind kind) {
    InstallationPlan plan;
    plan.Named("qv_base")
        .With(modules::kGdm)
        .With(modules::kQvCrypt)
        .With(modules::kQvComDouble)
        .With(modules::kEchoPlugin)
        .With(modules::kStorePlugin)
        .InstallPathValue();
    if (kind == QVBaseKind::kWhole) plan.With(modules::kQvBaseDouble);
    if (kind == QVBaseKind::kWithoutTraceLog) plan.With(modules::kQvBaseWithoutTraceLog);
    return plan;
  }

  TestInstallation installation_;
};

}  // namespace qvtest
