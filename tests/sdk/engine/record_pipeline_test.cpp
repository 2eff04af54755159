// The record checks and the step pipeline over small hand-built definitions: presence and record
// counts of the input interfaces, the filing under host and public names, the default record of
// an empty section, the record-numbered error of a multi-record section, blank fields skipping
// the format check, and the output side's visibility and invisible fields.
#include "sdk/engine/record_pipeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_engine_environment.h"
#include "framework/config/t_ini.h"
#include "framework/types/t_exception.h"
#include "framework/config/field_definition_table.h"
#include "framework/system/field_definition_files.h"

namespace {

using engine_test::FakeEngineEnvironment;

// Drives CheckInterfaceRecords, CheckInputRecords and ProcessOutputInterfaces over definitions
// built in memory by Interface, which leaves out an optional attribute when its argument is empty.
// An input test declares an interface, adds checks or defaults to its built definition, fills the
// request under the public name and then compares the sections printed under the host name, or the
// error text. The output test goes the other way, from host names to public ones. The fixture's
// tests share a global field table, so its constructor and destructor both clear it.
DefinitionItems Interface(const std::string& itfnam, const std::string& itfcid,
                          const std::string& canemp = "", const std::string& issing = "",
                          const std::string& maxRecord = "") {
  DefinitionItems items{{"ITFNAM", itfnam}, {"ITFCID", itfcid}};
  if (!canemp.empty()) items["CANEMP"] = canemp;
  if (!issing.empty()) items["ISSING"] = issing;
  if (!maxRecord.empty()) items["MAX_RECORD"] = maxRecord;
  return items;
}

class RecordPipelineTest : public ::testing::Test {
 protected:
  RecordPipelineTest() {
    environment_.messages["SDKN005"] = "record %1: ";
    environment_.messages["SDK0065"] = "not an e-mail address";
    // PAYX is the only section of this field table, and MAIL and AMOUNT are its only fields. Tests
    // that need a host name or a field without a definition rely on that.
    auto table = std::make_shared<TIni>();
    table->WriteProperty("PAYX", "AMOUNT", "Amount&5005");
    table->WriteProperty("PAYX", "MAIL", "Mail&5001");
    g_mapFlddef.Clear();
    g_mapFlddef.Insert("/prop/FLDDEF.INI", table);
  }
  ~RecordPipelineTest() override { g_mapFlddef.Clear(); }

  // One input interface PAY (host name PAYX) and the given attributes.
  void DeclareInput(DefinitionItems interface) {
    definition_.m_vecInterfaceIn.push_back(std::move(interface));
    // The build must come after the push, because In finds only what has been built. Tests set
    // value checks, defaults and required fields on the built definition, not through these
    // arguments.
    definition_.BuildInterfaceDefinitions({}, {}, {}, {});
  }
  // Looks up by the host name (ITFCID), not the public name, and dereferences the result
  // unchecked, so the interface must have been declared first.
  InterfaceDefinition& In(const std::string& itfcid) {
    return *definition_.FindInterfaceIn(itfcid);
  }

  FakeEngineEnvironment environment_;
  RequestDefinition definition_;
  QVIniPlus request_;
  QVString error_;
};

TEST_F(RecordPipelineTest, InterfaceRecordCountsAndPresence) {
  struct Case {
    DefinitionItems interface;
    int records;  // -1: section absent
    std::string error;
  };
  // An interface without CANEMP may be absent, just as with Y. ISSING S takes one record and
  // refuses two. With M and MAX_RECORD 5, five records pass and six fail, the limit being part of
  // the error. A limit of 0, of 5a or none at all lets nine records through.
  const Case cases[] = {
      {Interface("PAY", "PAYX", "N"), -1, "QVCN042  ;PAY"},
      {Interface("PAY", "PAYX", "Y"), -1, ""},
      {Interface("PAY", "PAYX"), -1, ""},
      {Interface("PAY", "PAYX", "", "S"), 1, ""},
      {Interface("PAY", "PAYX", "", "S"), 2, "QVCN043  ;PAY"},
      {Interface("PAY", "PAYX", "", "M", "5"), 6, "QVCN067  ;PAY  ;5"},
      {Interface("PAY", "PAYX", "", "M", "5"), 5, ""},
      {Interface("PAY", "PAYX", "", "M", "0"), 9, ""},
      {Interface("PAY", "PAYX", "", "M", "5a"), 9, ""},
      {Interface("PAY", "PAYX", "", "M", ""), 9, ""},
  };
  for (const Case& c : cases) {
    QVIniPlus request;
    // With records at -1 the loop body never runs, so PAY is absent, which is not the same as
    // present with no records.
    for (int i = 0; i < c.records; ++i) request.PutField("PAY", "N", std::to_string(i), i);
    // No interface declares STRAY. It must be gone after a pass, and still there after a refusal.
    request.PutField("STRAY", "X", "1", 0);
    const QVIniPlus before = request;
    QVString error;
    const bool passed = CheckInterfaceRecords(request, {c.interface}, error);
    SCOPED_TRACE(c.error + " records " + std::to_string(c.records));
    EXPECT_EQ(passed, c.error.empty());
    EXPECT_EQ(error, c.error);
    if (!passed) {
      EXPECT_EQ(request.ToString(), before.ToString());  // a refusal leaves the request alone
    } else {
      EXPECT_FALSE(request.IsSectionExist("STRAY"));
      EXPECT_FALSE(request.IsSectionExist("PAY"));
      // GetSectionSize gives -1 for an absent section, so the same comparison also covers the rows
      // where an optional section was left out.
      EXPECT_EQ(request.GetSectionSize("PAYX"), c.records);
    }
  }
}

TEST_F(RecordPipelineTest, TwoInterfacesOfOneHostNameShareTheSection) {
  QVIniPlus request;
  request.PutField("A", "N", "1", 0);
  request.PutField("B", "N", "2", 0);
  QVString error;
  ASSERT_TRUE(CheckInterfaceRecords(request, {Interface("A", "X"), Interface("B", "X")}, error));
  // Both sections end up under X, with the records in the order of the interface list: first the
  // one from A, then the one from B.
  EXPECT_EQ(request.ToString(), "[X]\r\nN=1\r\nN=2\r\n");
}

TEST_F(RecordPipelineTest, AnEmptySectionGetsOneRecordFromTheDefaultsOnly) {
  DeclareInput(Interface("PAY", "PAYX"));
  // The default is no e-mail address on purpose: the EMAIL_CHECK set below would refuse it if it
  // ran. The quotes around the value are not stored.
  In("PAYX").m_vecDefaultValueDef = {
      {{"DEFAULT_TYPE", "DEFAULT_FIX"}, {"ITEM_NAME", "MAIL"}, {"DEFAULT_VALUE", "\"not mail\""}}};
  In("PAYX").m_vecValueCheckDef = {{{"CHECK_TYPE", "EMAIL_CHECK"}, {"PARAM1", "MAIL"}}};
  In("PAYX").m_vecNotNull = {"MAIL"};
  // An empty vector makes the section present with zero records, which is the state that triggers
  // the default record.
  request_.SetVecProperty("PAY", QVPropertyVector());

  ASSERT_TRUE(CheckInputRecords(environment_, request_, definition_, error_)) << error_;
  // No value check and no format check ran on the built record.
  EXPECT_EQ(request_.ToString(), "[PAYX]\r\nMAIL=not mail\r\n");

  // Required fields are still checked on the built record. The default fills only MAIL, so OTHER
  // is missing and the call fails.
  In("PAYX").m_vecNotNull = {"OTHER"};
  request_.clear();
  request_.SetVecProperty("PAY", QVPropertyVector());
  EXPECT_FALSE(CheckInputRecords(environment_, request_, definition_, error_));
  EXPECT_EQ(error_, "QVCN020  ;OTHER");
}

TEST_F(RecordPipelineTest, AFailingRecordOfSeveralIsReportedByItsPosition) {
  DeclareInput(Interface("PAY", "PAYX", "", "M"));
  In("PAYX").m_vecValueCheckDef = {{{"CHECK_TYPE", "EMAIL_CHECK"}, {"PARAM1", "MAIL"}}};
  // Index 2 is the third record and is reported as record 3, since positions count from 1.
  for (int i = 0; i < 5; ++i) request_.PutField("PAY", "MAIL", i == 2 ? "broken" : "a@b.cn", i);
  EXPECT_FALSE(CheckInputRecords(environment_, request_, definition_, error_));
  EXPECT_EQ(error_.rfind("record 3: SDK0065: not an e-mail address", 0), 0u) << error_;

  request_.clear();
  // The interface still allows many records, yet a lone record gets no position prefix: the number
  // of records present decides, not ISSING.
  request_.PutField("PAY", "MAIL", "broken", 0);
  error_.clear();
  EXPECT_FALSE(CheckInputRecords(environment_, request_, definition_, error_));
  EXPECT_EQ(error_.rfind("SDK0065", 0), 0u) << error_;  // the step's own text alone
}

TEST_F(RecordPipelineTest, BlankFieldsAndFieldsWithoutFormatGetNoFormatCheck) {
  DeclareInput(Interface("PAY", "PAYX"));
  // MAIL has a format in the table, so only its being blank spares it the check.
  request_.PutField("PAY", "MAIL", "   ", 0);
  request_.PutField("PAY", "FREE", "\x01", 0);  // no entry in the format map
  ASSERT_TRUE(CheckInputRecords(environment_, request_, definition_, error_)) << error_;
  // Nothing was added to the shared definition for the fields checked.
  EXPECT_TRUE(In("PAYX").m_mapFldDef.empty());
}

TEST_F(RecordPipelineTest, ASectionWithoutFieldDefinitionsIsRefused) {
  DeclareInput(Interface("OTHER", "OTHERX"));
  request_.PutField("OTHER", "A", "1", 0);
  EXPECT_FALSE(CheckInputRecords(environment_, request_, definition_, error_));
  EXPECT_EQ(error_, "SDKN003  ;OTHERX");
}

TEST_F(RecordPipelineTest, OutputKeepsVisibleInterfacesUnderTheirPublicNames) {
  // VISIBLE must be exactly Y: the lower-case y hides HIDDEN. EMPTY is visible but gets no data,
  // and still appears as an empty section.
  definition_.m_vecInterfaceOut = {
      {{"ITFNAM", "RESULT"}, {"ITFCID", "RESZ"}, {"VISIBLE", "Y"}, {"INVISIBLEFLD", "SECRET"}},
      {{"ITFNAM", "HIDDEN"}, {"ITFCID", "HIDZ"}, {"VISIBLE", "y"}},
      {{"ITFNAM", "EMPTY"}, {"ITFCID", "EMPZ"}, {"VISIBLE", "Y"}},
  };
  definition_.BuildInterfaceDefinitions({}, {}, {}, {});
  definition_.FindInterfaceOut("RESZ")->m_vecInvisibleFld = {"SECRET"};
  definition_.FindInterfaceOut("RESZ")->m_vecDefaultValueDef = {
      {{"DEFAULT_TYPE", "DEFAULT_SAME"}, {"ITEM_NAME", "COPY"}, {"DEFAULT_VALUE", "SECRET"}}};
  QVIniPlus output;
  output.PutField("RESZ", "SECRET", "s1", 0);
  output.PutField("RESZ", "A", "1", 0);
  output.PutField("RESZ", "SECRET", "s2", 1);
  output.PutField("HIDZ", "X", "1", 0);
  output.PutField("UNDECLARED", "X", "1", 0);

  ProcessOutputInterfaces(environment_, output, definition_);
  // COPY takes its value from SECRET in both records although SECRET is gone from the result, so
  // defaults must run before the invisible fields are removed. UNDECLARED is dropped along with
  // the hidden interface.
  EXPECT_EQ(output.ToString(), "[EMPTY]\r\n[RESULT]\r\nA=1 ;COPY=s1\r\nCOPY=s2\r\n");
}

}  // namespace
