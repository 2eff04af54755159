// The fixture of the request-flow tests: the dispatch fixture (QVCom double, user ALICE, XmlComm)
// with the request definition engine installed over the module's store environment, and the
// simulated bank's configuration files installed (bank_files.h).
//
// BankFlowTest builds the same on the back end of its parameter (bindings/qvcom_back_end.h): the
// double, or the built libQVCom.so connected to the simulated host, which serves the bank's own
// fixed-width definitions (tests/fixtures/bank/host). Its tests run the bank's flows on both.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bank_files.h"
#include "bindings/qvcom_back_end_test.h"
#include "dispatch/dispatch_fixture.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/field_definition_table.h"
#include "framework/system/field_definition_files.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_local_file.h"
#include "sdk/definitions/definition_tables.h"
#include "sdk/definitions/request_def_parser.h"
#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/definition_flow_engine.h"
#include "sdk/engine/qv_expression.h"
#include "sdk/engine/store_environment.h"

namespace flow_test {

template <typename Base>
class BankFixtureOn : public dispatch_test::DispatchFixtureOn<Base> {
 protected:
  BankFixtureOn() : environment_(expression_), engine_(environment_) {
    TBaseInfo().SetVersion("5.1.0");
    propDir_ = TLocalFile().GetPropDir();
    InstallBankFiles(this->env_, propDir_);
    previousEngine_ = SetRequestFlowEngine(&engine_);
  }
  ~BankFixtureOn() override {
    SetRequestFlowEngine(previousEngine_);
    engine_.ClearFlowCaches();
  }

  // Stores text enciphered at the property folder's relative path.
  void Store(const std::string& relative, const std::string& text) {
    this->env_.WriteDefinitions(relative, text);
  }
  std::string Stored(const std::string& relative) {
    std::string text;
    if (!g_QVCrypt->LoadEncryptStream(propDir_ + relative, text)) return "<unreadable>";
    return text;
  }

  // The record texts the double received (on the double's base only).
  std::vector<std::string> Sent() const {
    std::vector<std::string> texts;
    for (const auto& request : this->com_.Requests(qvtest::qvcom_entry::kComm))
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

using BankFixture = BankFixtureOn<qvtest::QvComFixture>;

// The base of BankFlowTest: the back end of the test's parameter with the bank's definitions,
// its installation as env_.
class BankBackEnd : public ::testing::TestWithParam<qvtest::QvComBackEndKind> {
 protected:
  std::unique_ptr<qvtest::QvComBackEnd> backEnd_ =
      qvtest::MakeQvComBackEnd(GetParam(), qvtest::QvComDefinitions::kBank);
  qvtest::QvComTestEnvironment& env_ = backEnd_->env();
};

// The bank's flows on a back end, connected by InitCom through g_QVCom.
class BankFlowTest : public BankFixtureOn<BankBackEnd> {
 protected:
  BankFlowTest() { backEnd_->Connect(*g_QVCom); }
  qvtest::QvComBackEnd& host() { return *backEnd_; }
  // The record texts the double received; on the double only.
  std::vector<std::string> Sent() {
    std::vector<std::string> texts;
    for (const auto& request :
         static_cast<qvtest::DoubleBackEnd&>(*backEnd_).com().Requests(qvtest::qvcom_entry::kComm))
      texts.push_back(request.text);
    return texts;
  }
};

}  // namespace flow_test
