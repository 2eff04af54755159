// Value checks of an input record.
#include "sdk/engine/value_checks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fake_language_layer.h"
#include "fake_engine_environment.h"

namespace {

using engine_test::FakeEngineEnvironment;
using engine_test::Fields;
using engine_test::ToFields;
using engine_test::ToRecord;

// Runs ApplyValueChecks on one record at a time and compares the error text, which stays empty on
// a pass. Check leaves out empty optional attributes, so a row giving "" for PARAM2 tests an
// absent attribute. Look-ups are answered by the fixture's fake environment, and the date check's
// message by a fake language layer. That layer is installed process-wide, so the fixture keeps the
// previous one and puts it back at the end.
DefinitionItems Check(const std::string& type, const std::string& p1, const std::string& p2 = "",
                      const std::string& p3 = "", const std::string& before = "") {
  DefinitionItems item{{"CHECK_TYPE", type}, {"PARAM1", p1}};
  if (!p2.empty()) item["PARAM2"] = p2;
  if (!p3.empty()) item["PARAM3"] = p3;
  if (!before.empty()) item["CHECK_BEFORE_TRANSFORM"] = before;
  return item;
}

class ValueChecksTest : public ::testing::Test {
 protected:
  ValueChecksTest() {
    // Key 99 exists but has an empty value; PARAM_CHECK must refuse it just like an unknown key.
    environment_.newHostParams["SYCCYNBR"] = {{"10", "RMB"}, {"99", ""}};
    environment_.sysParams["FLAGS"] = {{"Y", "yes"}};
    environment_.modes = {{"N02030", "00001", "Pay"}};
    // EPTDAT_CHECK compares with this fixed date: 20240315 itself passes and 20240314 fails,
    // whatever day the test runs.
    environment_.date = "20240315";
    layer_->AddMessage("QVMF100", "not eight digits");
    previousLayer_ = InstallLanguageLayer(layer_);
  }
  ~ValueChecksTest() override { InstallLanguageLayer(previousLayer_); }

  // The check's error text; empty when it passes.
  std::string Run(const std::vector<DefinitionItems>& checks, QVProperty& record,
                  bool beforeTransform = false) {
    // Starts empty because a pass does not touch the text; only then can the return value be
    // compared with it.
    QVString error;
    const bool passed = ApplyValueChecks(environment_, record, checks, beforeTransform, error);
    EXPECT_EQ(passed, error.empty());
    return error;
  }

  FakeEngineEnvironment environment_;
  std::shared_ptr<FakeLanguageLayer> layer_ = std::make_shared<FakeLanguageLayer>(936);
  std::shared_ptr<LanguageLayer> previousLayer_;
};

TEST_F(ValueChecksTest, EachCheckPassesOrNamesItsFailure) {
  // The DATE_COMPARE limit counts both end days: with 31, 20240101 to 20240131 passes and 20240201
  // fails. The limit x1 is an error only when both dates are present; with E missing the check
  // passes before reading it. AMOUNT_COMPARE compares by value, so 100.00 against 100 passes, and
  // a blank side skips the comparison. Grouping commas, exponents and a twenty-digit amount are
  // refused under the name of their own field.
  const struct {
    DefinitionItems check;
    // Blanks are treated differently by type. PARAM_CHECK refuses " 10" and VALUE_CHECK refuses "B
    // ", as both compare the raw value, but DIGIT_CHECK accepts " 10 " against an upper bound of
    // 10. A missing or all-blank value passes in the rows for PARAM_CHECK and VALUE_CHECK.
    Fields record;
    // For IF_CHECK a condition that holds is the failure, and PARAM2 is the error text itself; a
    // malformed condition reports the expression error instead. DIGIT_CHECK reads leading digits,
    // so 12abc passes a minimum of 1, and a blank bound is not applied. The unknown type
    // LENGTH_CHECK passes.
    std::string error;  // empty: passes
  } cases[] = {
      {Check("PARAM_CHECK", "CCY", "SYCCYNBR", "NEWHOSTPARAM"), {{"CCY", "10"}}, ""},
      {Check("PARAM_CHECK", "CCY", "SYCCYNBR", "NEWHOSTPARAM"), {{"CCY", "99"}}, "SDKN002  ;CCY"},
      {Check("PARAM_CHECK", "CCY", "SYCCYNBR", "NEWHOSTPARAM"), {{"CCY", " 10"}}, "SDKN002  ;CCY"},
      {Check("PARAM_CHECK", "CCY", "SYCCYNBR", "NEWHOSTPARAM"), {}, ""},
      {Check("PARAM_CHECK", "F", "FLAGS", "SYSPARAM"), {{"F", "Y"}}, ""},
      {Check("PARAM_CHECK", "F", "FLAGS", "OTHER"), {{"F", "Y"}}, "SDKN002  ;F"},
      {Check("VALUE_CHECK", "V", "A ;B ;C"), {{"V", "B"}}, ""},
      {Check("VALUE_CHECK", "V", "A ;B ;C"), {{"V", "B "}}, "SDKN002  ;V"},
      {Check("VALUE_CHECK", "V", "A ;B ;C"), {{"V", "   "}}, ""},
      {Check("DATE_COMPARE", "B", "E", "31"), {{"B", "20240101"}, {"E", "20240131"}}, ""},
      {Check("DATE_COMPARE", "B", "E", "31"),
       {{"B", "20240101"}, {"E", "20240201"}},
       "QVCO018  ;31"},
      {Check("DATE_COMPARE", "B", "E"), {{"B", "20240101"}, {"E", "20240101"}}, ""},
      {Check("DATE_COMPARE", "B", "E"), {{"B", "20240102"}, {"E", "20240101"}}, "QVCO017"},
      {Check("DATE_COMPARE", "B", "E"),
       {{"B", "2024"}, {"E", "20240101"}},
       "QVCO015  ;QVMF100: not eight digits"},
      {Check("DATE_COMPARE", "B", "E", "x1"),
       {{"B", "20240101"}, {"E", "20240101"}},
       "SDKN031  ;x1"},
      {Check("DATE_COMPARE", "B", "E", "x1"), {{"B", "20240101"}}, ""},
      {Check("AMOUNT_COMPARE", "L", "H"), {{"L", "100.00"}, {"H", "100"}}, ""},
      {Check("AMOUNT_COMPARE", "L", "H"), {{"L", "100.01"}, {"H", "100.00"}}, "SDKBP05"},
      {Check("AMOUNT_COMPARE", "L", "H"), {{"L", "-5"}, {"H", " -4.99999 "}}, ""},
      {Check("AMOUNT_COMPARE", "L", "H"), {{"L", "100.01"}, {"H", " "}}, ""},
      {Check("AMOUNT_COMPARE", "L", "H"), {{"L", "1,000"}, {"H", "5"}}, "SDKN002  ;L"},
      {Check("AMOUNT_COMPARE", "L", "H"), {{"L", "1"}, {"H", "5e3"}}, "SDKN002  ;H"},
      {Check("AMOUNT_COMPARE", "L", "H"),
       {{"L", "1"}, {"H", "99999999999999999999"}},
       "SDKN002  ;H"},
      {Check("BUSMOD_CHECK", ""), {{"BUSCOD", "N02030"}, {"MODALS", "Pay"}}, ""},
      {Check("BUSMOD_CHECK", "N02030"), {{"BUSMOD", "00002"}}, "SDKCM04"},
      {Check("BUSMOD_CHECK", ""), {}, "SDKBP01"},
      {Check("EPTDAT_CHECK", "D"), {{"D", "20240315"}}, ""},
      {Check("EPTDAT_CHECK", "D"), {{"D", "20240314"}}, "SDKN004"},
      {Check("EPTDAT_CHECK", "D"), {{"D", "2024031"}}, "SDKN004"},
      {Check("EMAIL_CHECK", "M"), {{"M", "a@b"}}, ""},
      {Check("EMAIL_CHECK", "M"), {{"M", "ab@"}}, "SDK0065"},
      {Check("PHONE_CHECK", "P"), {{"P", "12345678"}}, ""},
      {Check("PHONE_CHECK", "P"), {{"P", "1234567"}}, "SDK0066"},
      {Check("IF_CHECK", "A==\"1\"", "A must not be 1"), {{"A", "1"}}, "A must not be 1"},
      {Check("IF_CHECK", "A==\"1\"", "A must not be 1"), {{"A", "2"}}, ""},
      {Check("IF_CHECK", "A==", "unused"), {}, "Incorrect expression[2]"},
      {Check("DIGIT_CHECK", "N", "1"), {{"N", "0.5"}}, "SDKN002  ;N"},
      {Check("DIGIT_CHECK", "N", "1"), {{"N", "12abc"}}, ""},
      {Check("DIGIT_CHECK", "N", " ", "10"), {{"N", " 10 "}}, ""},
      {Check("DIGIT_CHECK", "N", "", "10"), {{"N", "10.5"}}, "SDKN002  ;N"},
      {Check("LENGTH_CHECK", "N", "1"), {{"N", "x"}}, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    QVProperty record = ToRecord(cases[i].record);
    EXPECT_EQ(Run({cases[i].check}, record), cases[i].error) << i;
  }
}

TEST_F(ValueChecksTest, PassesAndTheFirstFailureDecide) {
  // Only an exact Y puts a check in the pass before the transforms. Were y accepted too, the check
  // on M would fail first there and give SDK0065, not SDK0066.
  const std::vector<DefinitionItems> checks = {Check("EMAIL_CHECK", "M", "", "", "y"),
                                               Check("PHONE_CHECK", "P", "", "", "Y"),
                                               Check("EMAIL_CHECK", "N")};
  QVProperty record = ToRecord({{"M", "bad"}, {"P", "bad"}, {"N", "bad"}});
  EXPECT_EQ(Run(checks, record, true), "SDK0066");
  EXPECT_EQ(Run(checks, record, false), "SDK0065");

  // A missing field is looked up, so the record holds it afterwards.
  QVProperty empty;
  EXPECT_EQ(Run({Check("PARAM_CHECK", "CCY", "SYCCYNBR", "NEWHOSTPARAM")}, empty), "");
  EXPECT_EQ(ToFields(empty), (Fields{{"CCY", ""}}));

  // The error text is replaced by a failure and left alone by a pass.
  QVString error = "earlier";
  // The record has no X, and a missing address passes, so the earlier text must survive.
  EXPECT_TRUE(ApplyValueChecks(environment_, record, {Check("EMAIL_CHECK", "X")}, false, error));
  EXPECT_EQ(error, "earlier");
  EXPECT_FALSE(ApplyValueChecks(environment_, record, checks, false, error));
  EXPECT_EQ(error, "SDK0065");
}

}  // namespace
