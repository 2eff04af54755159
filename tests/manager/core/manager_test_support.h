// What the manager core's tests share: a temporary installation whose InstallPath the manager
// reads, a language layer with the manager's message texts in English, an encoder that keeps
// log entries readable, and small file helpers.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "fake_language_layer.h"
#include "framework/types/t_exception.h"
#include "installation/test_installation.h"
#include "manager/core/logs/log_entry_encoder.h"

namespace manager_test {

inline std::shared_ptr<FakeLanguageLayer> ManagerLanguage() {
  auto layer = std::make_shared<FakeLanguageLayer>(936);
  static const char* const kTexts[][2] = {
      // The request reader's texts.
      {"SDK0036", "The request packet is malformed"},
      {"SDK0037", "The request packet is not valid XML"},
      {"SDK0038", "DATTYP must be 0, 1 or 2"},
      {"SDK0147", "The function name FUNNAM is empty"},
      {"SDK0180", "Unsupported encoding %1"},
      {"SDK0181", "The root element must be ZRTSDKPGK"},
      {"SDK0182", "The XML declaration is missing"},
      {"SDK0184", "The INFO section is missing"},
      {"SDKM000", "Load QVSDK.dll failed!"},
      {"SDKM001", "Get function address of QVSDK failed!"},
      {"SDKM012", "This function cannot be called through the request service"},
      {"SDKM013", "The user is not logged in"},
      {"SDKM031", "Load QVCrypt.dll failed!"},
      {"SDKM032", "Get function address of QVCrypt failed!"},
      {"SDKM035", "The client address is not allowed"},
      {"SDKM037", "The request is empty"},
      {"SDKM048", "Information"},
      {"SDKM049", "Error"},
      {"SDKM092", "The login name is empty"},
      {"SDKM166", "Notice"},
      {"SDKM240", "The request could not be processed"},
      {"SDKM242", "QVSDK returned no answer"},
  };
  for (const auto& text : kTexts) layer->AddMessage(text[0], text[1]);
  return layer;
}

// An installation (InstallPath in the registry, the system folders) and the manager's texts.
class ManagerEnvironment {
 public:
  explicit ManagerEnvironment(qvtest::InstallationPlan plan = qvtest::InstallationPlan())
      : installation_(plan.InstallPathValue().SystemFolders().Named("qv-mgr")),
        language_(ManagerLanguage()) {}

  qvtest::TestInstallation& installation() { return installation_; }
  const std::string& install() const { return installation_.install(); }

 private:
  qvtest::TestInstallation installation_;
  ScopedLanguageLayer language_;
};

// Leaves an entry as it is, so that tests read the log lines.
class PlainEncoder : public manager::LogEntryEncoder {
 public:
  std::string EncryptText(const std::string& text) override { return text; }
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of the TException the action raises, or "<no exception>".
inline std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "<no exception>";
}

}  // namespace manager_test
