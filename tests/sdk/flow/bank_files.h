// The simulated bank's configuration files of tests/fixtures/bank, stored enciphered under a
// temporary installation's SysProp folder as a login refresh leaves them (the listed flow files,
// the download list, the digest list), with the tables loaded and the field definitions entered.
// Shared by the request-flow tests and the request-flow benchmark.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bindings/qvcom_test_environment.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/types/base64.h"
#include "qvplatform/file_system.h"
#include "framework/config/field_definition_table.h"
#include "framework/system/field_definition_files.h"
#include "installation/built_paths.h"
#include "sdk/engine/definition_file_lists.h"

namespace flow_test {

inline std::string BankFile(const std::string& relative) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/tests/fixtures/bank/" + relative,
                   std::ios::binary);
  if (!in) throw std::runtime_error("missing bank fixture " + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The flow files the bank lists.
inline const std::vector<std::string>& ListedFlows() {
  static const std::vector<std::string> flows = {"DCBATPAY", "DCGETMSG", "DCLOOP",
                                                 "DCPAYCHN", "DCPAYSTS", "DCQRYTRS"};
  return flows;
}

inline std::string DigestText(const std::string& content) {
  return Base64::Encode(g_QVCrypt->SEDigest(content));
}

// Stores the files under propDir, loads the lists and enters FLDDEF.INI into g_mapFlddef.
inline void InstallBankFiles(qvtest::QvComTestEnvironment& env, const std::string& propDir) {
  (void)platform::DefaultFileSystem().CreateFolder(propDir + "DCCFGFILE");
  env.WriteDefinitions("DCCFGFILE/FILESTOBEDOWNLOADED.TXT",
                       BankFile("DCCFGFILE/FILESTOBEDOWNLOADED.TXT"));
  std::string digests;
  for (const std::string& flow : ListedFlows()) {
    const std::string text = BankFile("DCCFGFILE/" + flow + ".XML");
    env.WriteDefinitions("DCCFGFILE/" + flow + ".XML", text);
    digests += (digests.empty() ? "" : "\n") + flow + "=" + DigestText(text);
  }
  env.WriteDefinitions("DCCFGFILE/FILESSIGN.TXT", digests);
  LoadDefinitionFileLists();
  auto fields = std::make_shared<TIni>();
  fields->LoadFromStream(BankFile("FLDDEF.INI"));
  g_mapFlddef.Insert(propDir + "FLDDEF.INI", fields);
}

}  // namespace flow_test
