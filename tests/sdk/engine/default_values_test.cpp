// The default step, its session variables and references, and the condition and IF_VALUE
// evaluation it shares with the value checks.
#include "sdk/engine/default_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/engine/session_variables.h"
#include "fake_engine_environment.h"
#include "framework/types/t_exception.h"

namespace {

using engine_test::FakeEngineEnvironment;
using engine_test::Fields;
using engine_test::ToFields;
using engine_test::ToRecord;

DefinitionItems Item(const std::string& type, const std::string& name, const std::string& value,
                     const std::string& before = "") {
  DefinitionItems item{{"DEFAULT_TYPE", type}, {"ITEM_NAME", name}, {"DEFAULT_VALUE", value}};
  // The key is left out when no mark is given, so most cases run with items that lack
  // DO_BEFORE_TRANSFORM altogether.
  if (!before.empty()) item["DO_BEFORE_TRANSFORM"] = before;
  return item;
}

// There is no ITEM_NAME, because the target fields are named by the assignments in IF_VALUE.
DefinitionItems IfItem(const std::string& condition, const std::string& values) {
  return {{"DEFAULT_TYPE", "DEFAULT_IF"}, {"IF_CONDITION", condition}, {"IF_VALUE", values}};
}

class DefaultValuesTest : public ::testing::Test {
 protected:
  DefaultValuesTest() {
    environment_.texts["SYS:USER:LOGINNAME"] = "ALICE";
    // The second letter is there to be cut off: QVSDK_CorpType is expected to show "N".
    environment_.texts["SYS:CORP:CORPTYPE"] = "NX";
    environment_.flags["SYS:CORP:MCHBUS"] = true;
    packet_.PutField("HEAD", "CCY", "10", 0);
    // A second row with another value, so that a reference to HEAD:CCY proves it reads row 0 by
    // giving "10".
    packet_.PutField("HEAD", "CCY", "21", 1);
    // Two rows share KEY "2" and the one between them has no KEY. A look-up with "2" must
    // therefore stop at the first match, and one with an empty key must find the keyless row.
    QVProperty first, second, third;
    first["KEY"] = "2";
    first["VAL"] = "first";
    second["VAL"] = "keyless";
    third["KEY"] = "2";
    third["VAL"] = "third";
    QVPropertyVector list;
    for (const QVProperty& row : {first, second, third}) list.push_back(row);
    packet_.SetVecProperty("LIST", list);
  }

  FakeEngineEnvironment environment_;
  QVIniPlus packet_;
};

// Reading an absent field of the record creates it empty, which is why MISSING and KEY turn up in
// the expected fields. LIST:KEY:VAL takes VAL from the LIST row whose KEY equals the record's KEY.
// In the long IF_VALUE, H sees the F assigned just before it and becomes "yes!", and "nothing",
// having no equals sign, is skipped. In "G + G" the second term keeps its leading blank, so it
// reads the absent field " G" and J is "1", not "11".
TEST_F(DefaultValuesTest, ItemsFillFieldsByKindAndPass) {
  const struct {
    std::vector<DefinitionItems> items;
    // True runs the pass before the transformation, false the one after it.
    bool firstPass;
    Fields before;
    Fields after;  // the whole record afterwards
  } cases[] = {
      // Blank is empty after trimming blanks: blanks are replaced, a tab is content.
      {{Item("DEFAULT_EMPTY", "F", "v")}, false, {{"F", "   "}}, {{"F", "v"}}},
      {{Item("DEFAULT_EMPTY", "F", "v")}, false, {{"F", "\t"}}, {{"F", "\t"}}},
      {{Item("DEFAULT_EMPTY", "F", "v")}, false, {}, {{"F", "v"}}},
      {{Item("DEFAULT_SAME_EMPTY", "F", "G")},
       false,
       {{"F", "x"}, {"G", "g"}},
       {{"F", "x"}, {"G", "g"}}},
      // Values: session variables, quoted constants, everything else as it stands.
      {{Item("DEFAULT_FIX", "F", "QVSDK_LoginName")}, false, {}, {{"F", "ALICE"}}},
      {{Item("DEFAULT_FIX", "F", " QVSDK_LoginName")}, false, {}, {{"F", " QVSDK_LoginName"}}},
      {{Item("DEFAULT_FIX", "F", "\"QVSDK_LoginName\"")}, false, {}, {{"F", "QVSDK_LoginName"}}},
      {{Item("DEFAULT_FIX", "F", "\"\"")}, false, {{"F", "x"}}, {{"F", ""}}},
      {{Item("DEFAULT_FIX", "F", "\"")}, false, {}, {{"F", "\""}}},
      {{Item("DEFAULT_FIX", "F", "\"abc")}, false, {}, {{"F", "\"abc"}}},
      // Passes: the first runs only items marked exactly "Y"; the second runs every item.
      {{Item("DEFAULT_FIX", "F", "v", "y"), Item("DEFAULT_FIX", "G", "v", " Y")}, true, {}, {}},
      {{Item("DEFAULT_FIX", "F", "v", "y"), Item("DEFAULT_FIX", "G", "v", " Y")},
       false,
       {},
       {{"F", "v"}, {"G", "v"}}},
      {{Item("DEFAULT_FIX", "F", "v", "Y")}, false, {{"F", "transformed"}}, {{"F", "v"}}},
      {{Item("DEFAULT_EMPTY", "F", "v", "Y")},
       false,
       {{"F", "transformed"}},
       {{"F", "transformed"}}},
      // References of one, two and three pieces, and of four.
      {{Item("DEFAULT_SAME", "F", "G")}, false, {{"G", "g"}}, {{"F", "g"}, {"G", "g"}}},
      {{Item("DEFAULT_SAME", "F", "MISSING")}, false, {}, {{"F", ""}, {"MISSING", ""}}},
      {{Item("DEFAULT_SAME", "F", "HEAD:CCY")}, false, {}, {{"F", "10"}}},
      {{Item("DEFAULT_SAME", "F", "NOPE:CCY")}, false, {}, {{"F", ""}}},
      {{Item("DEFAULT_SAME", "F", "LIST:KEY:VAL")},
       false,
       {{"KEY", "2"}},
       {{"F", "first"}, {"KEY", "2"}}},
      {{Item("DEFAULT_SAME", "F", "LIST:KEY:VAL")}, false, {}, {{"F", "keyless"}, {"KEY", ""}}},
      {{Item("DEFAULT_SAME", "F", "LIST:KEY:VAL")},
       false,
       {{"KEY", "9"}},
       {{"F", ""}, {"KEY", "9"}}},
      {{Item("DEFAULT_SAME", "F", "A:B:C:D")}, false, {{"F", "x"}}, {{"F", ""}}},
      // Conditions and their assignments; kinds the step does not know.
      {{IfItem("G==\"1\"", "F=\"yes\"")}, false, {{"G", "2"}}, {{"G", "2"}}},
      {{IfItem("G==\"1\"", "F=\"yes\" ;H=F +\"!\" ;I= ;nothing ;J=G + G")},
       false,
       {{"G", "1"}},
       {{"G", "1"}, {"F", "yes"}, {"H", "yes!"}, {"I", ""}, {"J", "1"}, {" G", ""}}},
      {{Item("", "F", "v"), Item("DEFAULT_OTHER", "F", "v")}, false, {}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Every case starts from its own record; only the packet and the environment are shared
    // between them.
    QVProperty record = ToRecord(cases[i].before);
    QVString error;
    EXPECT_TRUE(ApplyDefaultValues(environment_, packet_, record, cases[i].items,
                                   cases[i].firstPass, error))
        << i;
    EXPECT_EQ(ToFields(record), cases[i].after) << i;
    EXPECT_TRUE(error.empty()) << i;
  }
  // Unlike a field of the record, a packet section that is merely referred to must not be created
  // by the look-up.
  EXPECT_FALSE(packet_.IsSectionExist("NOPE"));
}

// A condition that cannot be parsed makes the step return false with the text in error. The item
// before it has already filled F, and the item after it never runs, so K is absent.
TEST_F(DefaultValuesTest, ARejectedConditionEndsTheStepWithItsText) {
  const DefinitionItemList items = {Item("DEFAULT_FIX", "F", "before"), IfItem("G==", "H=\"x\""),
                                    Item("DEFAULT_FIX", "K", "after")};
  QVProperty record;
  QVString error;
  EXPECT_FALSE(ApplyDefaultValues(environment_, packet_, record, items, false, error));
  EXPECT_EQ(error, "Incorrect expression[2]");
  EXPECT_EQ(ToFields(record), (Fields{{"F", "before"}}));

  // A term that fails raises out of the step; the assignments before it stay.
  const DefinitionItemList failing = {IfItem("TRUE", "A=\"1\" ;B=XQVSTRING_SIZE{A} ;C=\"3\"")};
  // Here the condition holds and the second assignment names a string function that does not
  // exist. A has been written by then, while B and C have not.
  QVProperty assigned;
  try {
    ApplyDefaultValues(environment_, packet_, assigned, failing, false, error);
    // Reached only if nothing was raised; without this line the test would pass over a missing
    // exception in silence.
    ADD_FAILURE() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "String function not exist");
  }
  EXPECT_EQ(ToFields(assigned), (Fields{{"A", "1"}}));
}

// False has two meanings, condition not met and condition failed, and only the error text tells
// them apart. It is left as it was in the first case, which the starting value "kept" makes
// visible. In the last call the field A is empty, so start 5 lies beyond it; the failure comes
// back as text and does not leave as an exception.
TEST_F(DefaultValuesTest, EvaluateConditionTrimsAndReportsWithoutRaising) {
  QVString error = "kept";
  EXPECT_TRUE(EvaluateCondition(environment_, ToRecord({{"A", "1"}}), "  A==\"1\"  ", error));
  EXPECT_EQ(error, "kept");
  EXPECT_FALSE(EvaluateCondition(environment_, ToRecord({{"A", "1"}}), "A==\"2\"", error));
  EXPECT_EQ(error, "kept");
  EXPECT_FALSE(EvaluateCondition(environment_, QVProperty(), "QVSTRING_SUBSTR{A,5}==\"\"", error));
  EXPECT_EQ(error, "Incorrect string function param[3]: start beyond the text");
}

TEST_F(DefaultValuesTest, SessionVariablesShowTheStoreValues) {
  const QVProperty row1 = ToRecord({{"BUSCOD", "N1"}, {"BUSMOD", "01"}});
  const QVProperty row2 = ToRecord({{"MODALS", "a\nb"}});
  const struct {
    const char* name;
    std::string value;
  } cases[] = {
      {"QVSDK_LoginName", "ALICE"},
      {"QVSDK_Cert", ""},
      {"QVSDK_CorpType", "N"},
      {"QVSDK_AdmType", ""},
      {"QVSDK_MchBus", "TRUE"},
      {"QVSDK_MchUser", "FALSE"},
      {"QVSDK_CertLogin", "FALSE"},
      {"QVSDK_AUTY", ""},
      {"QVSDK_CURRENT_DATE", "20240315"},
      {"QVSDK_CURRENT_TIME", "101500"},
  };
  for (const auto& c : cases) {
    // The starting value shows that a known name without a stored value still succeeds and sets
    // the result to empty, as QVSDK_Cert does.
    QVString value = "untouched";
    EXPECT_TRUE(ResolveSessionVariable(environment_, c.name, value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  // QVSDK_AUTY was empty in the loop above because its table is stored only now.
  QVPropertyVector rows;
  rows.push_back(row1);
  rows.push_back(row2);
  environment_.tables["SYS:USER:VPAUTY"] = rows;
  QVString value;
  ASSERT_TRUE(ResolveSessionVariable(environment_, "QVSDK_AUTY", value));
  // Each row becomes one line ended by "\r\n", with its fields joined by " ;". The line feed
  // inside "a\nb" is replaced by a mark, so it cannot be taken for the end of a row.
  EXPECT_EQ(value, "BUSCOD=N1 ;BUSMOD=01\r\nMODALS=a<+Nx7Ytsc/>b\r\n");
  // Variable names are matched with regard to case, and an unknown one is reported by the return
  // value.
  EXPECT_FALSE(ResolveSessionVariable(environment_, "QVSDK_loginname", value));
}

}  // namespace
