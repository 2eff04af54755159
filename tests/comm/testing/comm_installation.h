// Test support of the host communication library: the one test installation
// (installation/test_installation.h) with SysData/ and SysProp/, holding copies of the built
// libQVCom.so, libQVCrypt.so and the crypto double (tests/qvcrypt/crypt_double), and of the Big5
// code tables; a registry of its own.
#pragma once

#include <string>

#include "installation/test_installation.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace comm_test {

// Names of the copies in Bin; "QVCom.dll", "QVCrypt.dll" and "QvCryptDouble.dll" load them.
inline const char* const kComModule = qvtest::modules::kQvCom.relative;
inline const char* const kCryptModule = qvtest::modules::kQvCrypt.relative;
inline const char* const kCryptDouble = qvtest::modules::kQvCryptDouble.relative;

class CommInstallation {
 public:
  CommInstallation()
      : installation_(qvtest::InstallationPlan()
                          .Named("qvcom-test")
                          .Folders({"SysData", "SysProp"})
                          .With(qvtest::modules::kQvCom)
                          .With(qvtest::modules::kQvCrypt)
                          .With(qvtest::modules::kQvCryptDouble)
                          .With(qvtest::modules::kBig5ToGbTable)
                          .With(qvtest::modules::kGbToBig5Table)) {}
  CommInstallation(const CommInstallation&) = delete;
  CommInstallation& operator=(const CommInstallation&) = delete;

  // The temporary folder and the installation folder, Linux form with a closing "/".
  const std::string& root() const { return installation_.root(); }
  const std::string& install() const { return installation_.install(); }
  std::string File(const std::string& relative) const { return installation_.File(relative); }
  platform::Registry& registry() { return installation_.registry(); }

  // Writes an encrypted file (the installation's stream format) through the loaded crypto module.
  static bool WriteEncrypted(platform::ModuleHandle cryptModule, const std::string& path,
                             const std::string& content) {
    auto save = reinterpret_cast<QvCryptSaveStreamFn>(
        platform::BindByOrdinal(cryptModule, kQvCryptOrdSaveEncryptStream));
    return save != nullptr &&
           save(path.c_str(), content.data(), static_cast<int32_t>(content.size())) == 1;
  }

 private:
  qvtest::TestInstallation installation_;
};

}  // namespace comm_test
