// Required and unique fields of an input interface.
#include "sdk/engine/required_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_engine_environment.h"

namespace {

using engine_test::FakeEngineEnvironment;
using engine_test::Fields;
using engine_test::ToFields;
using engine_test::ToRecord;

// Checks two rules for input records: CheckNotNullFields looks at one record,
// CheckUniqueFieldValues at a whole section. Table rows give the records, the field list and the
// expected error, and the return value must be true exactly when that error is empty. Blank means
// spaces, so a tab counts as filled. The first check leaves the record as it was, while the second
// may add fields it looks up.
TEST(RequiredFieldsTest, TheFirstMissingOrBlankFieldIsReported) {
  const struct {
    Fields record;
    DefinitionNameList fields;
    std::string error;  // empty: passes
  } cases[] = {
      {{{"A", "   "}}, {"A"}, "QVCN020  ;A"},
      {{{"A", "\t"}}, {"A"}, ""},
      {{}, {"A"}, "QVCN020  ;A"},
      {{{"A", "1"}}, {"B", "C"}, "QVCN020  ;B"},
      {{{"A", "1"}, {"B", " 2 "}}, {"A", "B"}, ""},
      {{}, {}, ""},
  };
  for (const auto& c : cases) {
    const QVProperty record = ToRecord(c.record);
    QVString error;
    EXPECT_EQ(CheckNotNullFields(record, c.fields, error), c.error.empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ToFields(record), c.record);
  }
}

TEST(RequiredFieldsTest, ARepeatedValueNamesTheLaterRecordAndTheField) {
  FakeEngineEnvironment environment;
  environment.messages["SDKN005"] = "record %1: ";
  environment.messages["SDKN001"] = "%1 repeats a value";
  const auto records = [](std::initializer_list<Fields> list) {
    QVPropertyVector table;
    for (const Fields& fields : list) table.push_back(ToRecord(fields));
    return table;
  };
  // Values are compared exactly: x, X and X with a trailing blank are three different values. Two
  // records that both lack U repeat the empty value, so the second one is reported. With an empty
  // field list nothing is compared.
  const struct {
    QVPropertyVector records;
    DefinitionNameList fields;
    std::string error;  // empty: passes
  } cases[] = {
      {records({{{"U", "X"}}, {{"U", "Y"}}, {{"U", "X"}}}),
       {"U"},
       "record 3: SDKN001: U repeats a value"},
      {records({{{"U", "X"}}}), {"U"}, ""},
      {records({{{"U", "X"}}, {{"U", "X"}}}), {}, ""},
      {records({{{"U", "x"}}, {{"U", "X"}}, {{"U", "X "}}}), {"U"}, ""},
      {records({{}, {}}), {"U"}, "record 2: SDKN001: U repeats a value"},
      // The first field in list order that repeats, even when another repeats earlier.
      {records({{{"U", "1"}, {"V", "a"}}, {{"U", "2"}, {"V", "a"}}, {{"U", "1"}, {"V", "b"}}}),
       {"U", "V"},
       "record 3: SDKN001: U repeats a value"},
  };
  for (const auto& c : cases) {
    // The check works on a copy because it can add fields to the section it is given.
    QVPropertyVector section = c.records;
    QVString error;
    EXPECT_EQ(CheckUniqueFieldValues(environment, c.fields, section, error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
  // Looking up U adds it, empty, to both records, even though the check ends in a failure at the
  // second one.
  QVPropertyVector lacking = records({{}, {}});
  QVString error;
  CheckUniqueFieldValues(environment, {"U"}, lacking, error);
  EXPECT_EQ(ToFields(lacking[0]), (Fields{{"U", ""}}));
  EXPECT_EQ(ToFields(lacking[1]), (Fields{{"U", ""}}));
}

}  // namespace
