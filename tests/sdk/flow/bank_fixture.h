// The fixture of the request-flow tests: the dispatch fixture (QVCom double, user ALICE, XmlComm)
// with the request definition engine installed over the module's store environment, and the
// simulated bank's configuration files of tests/fixtures/bank stored enciphered under the
// installation's SysProp folder as a login refresh leaves them: the listed flow files, the
// download list, the digest list and the field definitions.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dispatch/dispatch_fixture.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_local_file.h"
#include "framework/types/base64.h"
#include "qvplatform/file_system.h"
#include "sdk/definitions/definition_tables.h"
#include "sdk/definitions/field_definition_files.h"
#include "sdk/definitions/request_def_parser.h"
#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/definition_flow_engine.h"
#include "sdk/engine/qv_expression.h"
#include "sdk/engine/store_environment.h"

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

class BankFixture : public dispatch_test::DispatchFixture {
 protected:
  BankFixture() : environment_(expression_), engine_(environment_) {
    TBaseInfo().SetVersion("5.1.0");
    propDir_ = TLocalFile().GetPropDir();
    (void)platform::DefaultFileSystem().CreateFolder(propDir_ + "DCCFGFILE");
    Store("DCCFGFILE/FILESTOBEDOWNLOADED.TXT", BankFile("DCCFGFILE/FILESTOBEDOWNLOADED.TXT"));
    std::string digests;
    for (const std::string& flow : ListedFlows()) {
      const std::string text = BankFile("DCCFGFILE/" + flow + ".XML");
      Store("DCCFGFILE/" + flow + ".XML", text);
      digests += (digests.empty() ? "" : "\n") + flow + "=" + DigestText(text);
    }
    Store("DCCFGFILE/FILESSIGN.TXT", digests);
    LoadDefinitionFileLists();
    auto fields = std::make_shared<TIni>();
    fields->LoadFromStream(BankFile("FLDDEF.INI"));
    g_mapFlddef.Insert(propDir_ + "FLDDEF.INI", fields);
    previousEngine_ = SetRequestFlowEngine(&engine_);
  }
  ~BankFixture() override {
    SetRequestFlowEngine(previousEngine_);
    engine_.ClearFlowCaches();
  }

  // Stores text enciphered at the property folder's relative path.
  void Store(const std::string& relative, const std::string& text) {
    env_.WriteDefinitions(relative, text);
  }
  std::string Stored(const std::string& relative) {
    std::string text;
    if (!g_QVCrypt->LoadEncryptStream(propDir_ + relative, text)) return "<unreadable>";
    return text;
  }

  std::vector<std::string> Sent() const {
    std::vector<std::string> texts;
    for (const auto& request : com_.Requests(qvtest::qvcom_entry::kComm))
      texts.push_back(request.text);
    return texts;
  }

  TQVExpression expression_;
  StoreEngineEnvironment environment_;
  DefinitionFlowEngine engine_;
  std::string propDir_;

 private:
  RequestFlowEngine* previousEngine_ = nullptr;
};

}  // namespace flow_test
