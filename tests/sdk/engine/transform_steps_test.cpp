// Transform steps and the business-mode check they share with the value checks.
#include "sdk/engine/transform_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_engine_environment.h"
#include "framework/types/t_exception.h"

namespace {

using engine_test::FakeEngineEnvironment;
using engine_test::Fields;
using engine_test::ToFields;
using engine_test::ToRecord;

// Runs ApplyTransforms over hand-built records and compares the whole record afterwards, then
// drives CheckBusinessMode directly. Item leaves out its optional attributes when their arguments
// are empty, so a step meets an absent attribute and not a blank one. The fixture's environment
// answers the look-ups from small tables. A failed business-mode check leaves ApplyTransforms as a
// TException carrying the message id, whereas CheckBusinessMode returns false and puts the id in
// its error argument.
DefinitionItems Item(const std::string& type, const std::string& from, const std::string& to,
                     const std::string& other = "", const std::string& paramName = "",
                     const std::string& paramFile = "") {
  DefinitionItems item{{"TRANSFORM_TYPE", type}, {"FROM_FIELD", from}, {"TO_FIELD", to}};
  if (!other.empty()) item["OTHER_PARAM"] = other;
  if (!paramName.empty()) item["PARAM_NAME"] = paramName;
  if (!paramFile.empty()) item["PARAM_FILE"] = paramFile;
  return item;
}

class TransformStepsTest : public ::testing::Test {
 protected:
  TransformStepsTest() {
    environment_.newHostParams["SYCCYNBR"] = {{"10", "RMB"}, {"21", "USD"}};
    environment_.sysParams["FLAGS"] = {{"Y", "yes"}};
    environment_.cities = {{"0755", "Shenzhen"}, {"0571", "Hangzhou"}};
    // 5840 is only in this table and Hangzhou only in the one above, so a NEWCITY or CITY row that
    // read the wrong table would find nothing.
    environment_.newCities = {{"5840", "Shenzhen"}};
    // Shenzhen is only in the exact table and Hangzhou only in the shorter one, so the two rows
    // that find a city code each depend on a different look-up.
    environment_.cityCodes[{"Shenzhen", "Guangdong"}] = "0755";
    environment_.shortCityCodes[{"Hangzhou", "Zhejiang"}] = "0571";
    environment_.ownBankWords = {"OwnBank"};
    environment_.companies = {{"C1", "First Company"}};
    environment_.modes = {{"N02030", "00001", "Pay"}, {"N02030", "00002", "Batch"}};
    environment_.messages["SDK0065"] = "not an e-mail address";
  }

  FakeEngineEnvironment environment_;
};

TEST_F(TransformStepsTest, ItemsRewriteTheirTargetFields) {
  // A step that writes back to its own source replaces it even when filled: S=99 is not in the
  // table and becomes empty. For another target, three blanks count as empty and give way to RMB,
  // while " kept" stays. Names are matched by case: newhostparam finds no table, and OTHER_PARAM
  // true, unlike TRUE, keeps the id in front of the message text.
  const struct {
    // Items run in list order on one record. In the chained row S=10 gives T=RMB, which gives
    // U=RMB%; the last item then finds U filled and leaves it, although V names a known company.
    std::vector<DefinitionItems> items;
    Fields before;
    // Fields added by a mere look-up count too. A missing S comes back as an empty S, and
    // GET_CITY_CODE without OTHER_PARAM looks for the province under an empty name, which leaves a
    // field with that name. CONVERT_FLOAT writes no value, yet T is there, empty.
    Fields after;  // the whole record afterwards
  } cases[] = {
      // The item rule: a blank source skips; a filled other target is never overwritten.
      {{Item("GET_PARAM_VALUE", "S", "T", "", "SYCCYNBR", "NEWHOSTPARAM")},
       {{"S", "  "}},
       {{"S", "  "}}},
      {{Item("GET_PARAM_VALUE", "S", "T", "", "SYCCYNBR", "NEWHOSTPARAM")}, {}, {{"S", ""}}},
      {{Item("GET_PARAM_VALUE", "S", "T", "", "SYCCYNBR", "NEWHOSTPARAM")},
       {{"S", "10"}, {"T", " kept"}},
       {{"S", "10"}, {"T", " kept"}}},
      {{Item("GET_PARAM_VALUE", "S", "T", "", "SYCCYNBR", "NEWHOSTPARAM")},
       {{"S", "10"}, {"T", "   "}},
       {{"S", "10"}, {"T", "RMB"}}},
      // Parameter tables, in place and by value; unknown tables find nothing.
      {{Item("GET_PARAM_VALUE", "S", "S", "", "SYCCYNBR", "NEWHOSTPARAM")},
       {{"S", "99"}},
       {{"S", ""}}},
      {{Item("GET_PARAM_VALUE", "S", "T", "", "SYCCYNBR", "newhostparam")},
       {{"S", "10"}},
       {{"S", "10"}, {"T", ""}}},
      {{Item("GET_PARAM_KEY", "S", "T", "", "SYCCYNBR", "NEWHOSTPARAM")},
       {{"S", "USD"}},
       {{"S", "USD"}, {"T", "21"}}},
      {{Item("GET_PARAM_VALUE", "S", "T", "", "FLAGS", "SYSPARAM")},
       {{"S", "Y"}},
       {{"S", "Y"}, {"T", "yes"}}},
      {{Item("GET_PARAM_KEY", "S", "T", "", "IGNORED", "CITY")},
       {{"S", "Hangzhou"}},
       {{"S", "Hangzhou"}, {"T", "0571"}}},
      {{Item("GET_PARAM_VALUE", "S", "T", "", "", "NEWCITY")},
       {{"S", "5840"}},
       {{"S", "5840"}, {"T", "Shenzhen"}}},
      // City codes: the province from the field OTHER_PARAM names, then the looser match.
      {{Item("GET_CITY_CODE", "S", "T", "P")},
       {{"S", "Shenzhen"}, {"P", "Guangdong"}},
       {{"S", "Shenzhen"}, {"P", "Guangdong"}, {"T", "0755"}}},
      {{Item("GET_CITY_CODE", "S", "T", "P")},
       {{"S", "Hangzhou"}, {"P", "Zhejiang"}},
       {{"S", "Hangzhou"}, {"P", "Zhejiang"}, {"T", "0571"}}},
      {{Item("GET_CITY_CODE", "S", "T")},
       {{"S", "Nowhere"}},
       {{"S", "Nowhere"}, {"T", ""}, {"", ""}}},
      // Flags, rates, companies, error codes.
      {{Item("CONVERT_BANK_FLAG", "S", "T")},
       {{"S", "at OwnBank branch"}},
       {{"S", "at OwnBank branch"}, {"T", "Y"}}},
      {{Item("CONVERT_BANK_FLAG", "S", "T")},
       {{"S", "elsewhere"}},
       {{"S", "elsewhere"}, {"T", "N"}}},
      {{Item("FORMAT_RATE", "S", "T")}, {{"S", " 5.25"}}, {{"S", " 5.25"}, {"T", " 5.25%"}}},
      {{Item("GET_FIRM_NAME", "S", "T")}, {{"S", "C1"}}, {{"S", "C1"}, {"T", "First Company"}}},
      {{Item("GET_FIRM_NAME", "S", "T")}, {{"S", "C9"}}, {{"S", "C9"}, {"T", ""}}},
      {{Item("CONVERT_ERRCOD", "S", "T", "TRUE")},
       {{"S", "SDK0065"}},
       {{"S", "SDK0065"}, {"T", "not an e-mail address"}}},
      {{Item("CONVERT_ERRCOD", "S", "T", "true")},
       {{"S", "SDK0065"}},
       {{"S", "SDK0065"}, {"T", "SDK0065: not an e-mail address"}}},
      // Items see what earlier items wrote; of two with one empty target only the first writes.
      {{Item("GET_PARAM_VALUE", "S", "T", "", "SYCCYNBR", "NEWHOSTPARAM"),
        Item("FORMAT_RATE", "T", "U"), Item("GET_FIRM_NAME", "V", "U")},
       {{"S", "10"}, {"V", "C1"}},
       {{"S", "10"}, {"T", "RMB"}, {"U", "RMB%"}, {"V", "C1"}}},
      // Number conversions and unknown types do nothing here.
      {{Item("CONVERT_FLOAT", "S", "T"), Item("LENGTH", "S", "T")},
       {{"S", "1.5"}},
       {{"S", "1.5"}, {"T", ""}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    QVProperty record = ToRecord(cases[i].before);
    ApplyTransforms(environment_, record, cases[i].items);
    EXPECT_EQ(ToFields(record), cases[i].after) << i;
  }
}

TEST_F(TransformStepsTest, BusinessModesConvertAndFailWithTheirMessageIds) {
  const struct {
    // From MODALS the step looks up the mode, so Batch under N02030 gives 00002; from BUSMOD it
    // looks up the alias, so 00001 gives Pay. The business code comes from OTHER_PARAM when given,
    // in which case BUSCOD is not added to the record, and otherwise from the BUSCOD field.
    DefinitionItems item;
    Fields before;
    // The conversion writes its target before the check throws, so failing rows still show an
    // empty BUSMOD or T. The check itself adds BUSMOD or MODALS when the record lacks them.
    Fields after;
    std::string error;  // empty: no exception
  } cases[] = {
      {Item("CONVERT_BUSMOD", "MODALS", "BUSMOD"),
       {{"MODALS", "Batch"}, {"BUSCOD", "N02030"}},
       {{"MODALS", "Batch"}, {"BUSCOD", "N02030"}, {"BUSMOD", "00002"}},
       ""},
      {Item("CONVERT_BUSMOD", "MODALS", "BUSMOD"),
       {{"MODALS", "Other"}, {"BUSCOD", "N02030"}},
       {{"MODALS", "Other"}, {"BUSCOD", "N02030"}, {"BUSMOD", ""}},
       "SDKCM02"},
      {Item("CONVERT_BUSMOD", "BUSMOD", "ALIAS", "N02030"),
       {{"BUSMOD", "00001"}},
       {{"BUSMOD", "00001"}, {"ALIAS", "Pay"}, {"MODALS", ""}},
       ""},
      {Item("CONVERT_BUSMOD", "MODALS", "BUSMOD"),
       {{"MODALS", "Pay"}},
       {{"MODALS", "Pay"}, {"BUSMOD", ""}, {"BUSCOD", ""}},
       "SDKCM01"},
      // A business code of blanks: no conversion (trimmed), yet a code for the check.
      {Item("CONVERT_BUSMOD", "MODALS", "T"),
       {{"MODALS", "Pay"}, {"BUSCOD", "  "}},
       {{"MODALS", "Pay"}, {"BUSCOD", "  "}, {"T", ""}, {"BUSMOD", ""}},
       "SDKCM02"},
      {Item("CONVERT_BUSMOD", "MODALS", "T"),
       {{"MODALS", "Pay"}, {"BUSMOD", "7"}, {"BUSCOD", "  "}},
       {{"MODALS", "Pay"}, {"BUSMOD", "7"}, {"BUSCOD", "  "}, {"T", ""}},
       "SDKCM04"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    QVProperty record = ToRecord(cases[i].before);
    std::string error;
    try {
      // The second item is a marker: X appears only if processing went on after the business-mode
      // step.
      ApplyTransforms(environment_, record, {cases[i].item, Item("FORMAT_RATE", "MODALS", "X")});
    } catch (const TException& e) {
      error = e.GetMessage();
    }
    EXPECT_EQ(error, cases[i].error) << i;
    // The item after a failing one is not applied.
    Fields expected = cases[i].after;
    const std::string alias = expected.count("MODALS") != 0 ? expected.at("MODALS") : "";
    // When MODALS is empty the marker item has a blank source and is skipped, so X is not expected
    // even though nothing failed.
    if (error.empty() && !alias.empty()) expected["X"] = alias + "%";
    EXPECT_EQ(ToFields(record), expected) << i;
  }
}

TEST_F(TransformStepsTest, CheckBusinessModeTestsTheModeBeforeTheAlias) {
  // With mode and alias both blank the result is SDKBP01, even though the code is missing too. An
  // empty code argument falls back to the record's BUSCOD; without either the result is SDKCM01.
  // Mode 00009 fails with SDKCM04 although the alias Pay is valid, and " 00001 " passes, so blanks
  // around a mode are ignored.
  const struct {
    Fields record;
    std::string code;
    std::string error;
  } cases[] = {
      {{{"BUSMOD", " "}, {"MODALS", " "}}, "", "SDKBP01"},
      {{{"MODALS", "Pay"}}, "", "SDKCM01"},
      {{{"MODALS", "Pay"}, {"BUSCOD", "N02030"}}, "", ""},
      {{{"BUSMOD", "00009"}, {"MODALS", "Pay"}}, "N02030", "SDKCM04"},
      {{{"BUSMOD", " 00001 "}}, "N02030", ""},
      {{{"MODALS", "Nope"}}, "N02030", "SDKCM02"},
  };
  for (const auto& c : cases) {
    QVProperty record = ToRecord(c.record);
    QVString code = c.code;
    QVString error;
    EXPECT_EQ(CheckBusinessMode(environment_, record, code, error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
