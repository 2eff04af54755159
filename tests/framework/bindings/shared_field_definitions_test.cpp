// The module's one field-definition table seen by both of its users: the request engine's entry
// points (LoadFieldDefinitionFiles, ClearFieldDefinitionFiles) and the QVCom binding's reply
// completion. What one loads the other reads, and the login's clear empties it for both.
#include <gtest/gtest.h>

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/field_definition_table.h"
#include "framework/system/field_definition_files.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "qvcom_test_environment.h"

namespace {

using qvtest::qvcom_entry::kComm;

constexpr char kReply[] = "[NTQACINFZ]\r\nACCNBR=1 ;\r\n";
constexpr char kDefinitions[] = "[NTQACINFZ]\r\nACCNBR=1\r\nBALAMT=1\r\n";
constexpr char kChangedDefinitions[] = "[NTQACINFZ]\r\nACCNBR=1\r\nOTHER=1\r\n";

// The engine's objects as the module's start makes them: the property folder comes from the
// system information and the files are read by the system parameter tables.
class SharedFieldDefinitionsTest : public qvtest::QvComFixture {
 protected:
  void SetUp() override {
    g_SysInfo = new SysInfo();
    g_SysProperty = new TSysProperty("QvSdk");
    env_.SetDispAllField("TRUE");
    com_.On(kComm).Always().Reply(kReply);
  }
  void TearDown() override {
    delete g_SysProperty;
    g_SysProperty = nullptr;
    delete g_SysInfo;
    g_SysInfo = nullptr;
  }

  std::string CompletedReply() {
    QVString reply;
    com.Comm(2002, "NTQACINF", "", reply, false);
    return reply;
  }

  static std::string Value(const FieldDefinitionTable::Tables& tables, const std::string& field) {
    return tables.empty() ? std::string() : tables.begin()->second->GetProperty("NTQACINFZ", field);
  }

  TQVCom com{env_.module()};
};

// The engine fills the table before the binding's first call: the binding still reads its option
// and completes from the engine's tables without reading the files again.
TEST_F(SharedFieldDefinitionsTest, TheBindingCompletesFromTheTablesTheEngineLoaded) {
  env_.WriteDefinitions("FLDDEF.INI", kDefinitions);
  LoadFieldDefinitionFiles();
  ASSERT_EQ(g_mapFlddef.Size(), 1u);
  env_.WriteDefinitions("FLDDEF.INI", kChangedDefinitions);
  EXPECT_EQ(CompletedReply(), "[NTQACINFZ]\r\nACCNBR=1 ;BALAMT= ;\r\n");
}

TEST_F(SharedFieldDefinitionsTest, TheEngineReadsTheTablesTheBindingLoaded) {
  env_.WriteDefinitions("SVRFLDDEF.INI", kDefinitions);
  EXPECT_EQ(CompletedReply(), "[NTQACINFZ]\r\nACCNBR=1 ;BALAMT= ;\r\n");
  const FieldDefinitionTable::Tables tables = g_mapFlddef.Snapshot();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables.begin()->first, env_.propDir() + "SVRFLDDEF.INI");
  // Loaded already: the engine's load reads nothing again.
  env_.WriteDefinitions("SVRFLDDEF.INI", kChangedDefinitions);
  LoadFieldDefinitionFiles();
  EXPECT_EQ(Value(g_mapFlddef.Snapshot(), "BALAMT"), "1");
}

TEST_F(SharedFieldDefinitionsTest, TheLoginClearEmptiesTheTableForBoth) {
  env_.WriteDefinitions("FLDDEF.INI", kDefinitions);
  LoadFieldDefinitionFiles();
  const FieldDefinitionTable::Tables before = g_mapFlddef.Snapshot();

  ClearFieldDefinitionFiles();
  EXPECT_EQ(g_mapFlddef.Size(), 0u);
  QVString reply(kReply);
  com.AddNullFlddef(reply);
  EXPECT_EQ(reply, kReply);
  EXPECT_EQ(Value(before, "BALAMT"), "1");  // a reader's snapshot outlives the clear

  // The binding's next call loads the files again, and the engine sees what it loaded.
  env_.WriteDefinitions("FLDDEF.INI", kChangedDefinitions);
  EXPECT_EQ(CompletedReply(), "[NTQACINFZ]\r\nACCNBR=1 ;OTHER= ;\r\n");
  EXPECT_EQ(Value(g_mapFlddef.Snapshot(), "OTHER"), "1");
}

// A reply with no definitions to complete from leaves the option unread; one edited meanwhile
// counts once the engine has loaded definitions, at the binding's next reply.
TEST_F(SharedFieldDefinitionsTest, AnOptionEditedWhileNoDefinitionsExistedCountsOnceTheyAreLoaded) {
  env_.SetDispAllField("NO");
  EXPECT_EQ(CompletedReply(), kReply);
  env_.SetDispAllField("TRUE");
  env_.WriteDefinitions("FLDDEF.INI", kDefinitions);
  LoadFieldDefinitionFiles();
  EXPECT_EQ(CompletedReply(), "[NTQACINFZ]\r\nACCNBR=1 ;BALAMT= ;\r\n");
}

TEST(FieldDefinitionFilesTest, WithoutAStartedModuleTheEngineLoadIsRefused) {
  try {
    LoadFieldDefinitionFiles();
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "[LoadFieldDefinitionFiles] module not started.");
  }
  EXPECT_EQ(g_mapFlddef.Size(), 0u);
}

}  // namespace
