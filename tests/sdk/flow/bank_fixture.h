// The fixture of the request-flow tests: the dispatch fixture (QVCom double, user ALICE, XmlComm)
// with the request definition engine installed over the module's store environment, and the
// simulated bank's configuration files installed (bank_files.h).
#pragma once

#include <string>
#include <vector>

#include "bank_files.h"
#include "dispatch/dispatch_fixture.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_local_file.h"
#include "sdk/definitions/definition_tables.h"
#include "framework/config/field_definition_table.h"
#include "framework/system/field_definition_files.h"
#include "sdk/definitions/request_def_parser.h"
#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/definition_flow_engine.h"
#include "sdk/engine/qv_expression.h"
#include "sdk/engine/store_environment.h"

namespace flow_test {

class BankFixture : public dispatch_test::DispatchFixture {
 protected:
  BankFixture() : environment_(expression_), engine_(environment_) {
    TBaseInfo().SetVersion("5.1.0");
    propDir_ = TLocalFile().GetPropDir();
    InstallBankFiles(env_, propDir_);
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
