// The dialogs' shared routines: the exit checks before a button acts, a list-view row, the help
// page of a topic.
#include "base/dialog_utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fake_language_layer.h"

namespace {

using base::DialogControl;

// RunExitChecks walks the children in order and learns of a failure only through the shared flag,
// which a failing check lowers. The expected trace is first, inner, second. The disabled edit is
// skipped, two nested panels are entered to reach inner, the group box is not entered so grouped
// never runs, and third is cut off because second failed.
TEST(RunExitChecksTest, StopsAtTheFirstFailedFieldAndEntersPanelsOnly) {
  bool flag = false;
  std::vector<std::string> ran;
  const auto check = [&](const char* name, bool passes) {
    return [&ran, &flag, name, passes](void*) {
      ran.push_back(name);
      if (!passes) flag = false;
    };
  };
  DialogControl first{"TEdit", true, check("first", true)};
  DialogControl disabled{"TQVEdit", false, check("disabled", true)};
  DialogControl inner{"TComboBox", true, check("inner", true)};
  DialogControl innerPanel{"TPanel", true, {}, {&inner}};
  DialogControl outerPanel{"TPanel", true, {}, {&innerPanel}};
  DialogControl grouped{"TEdit", true, check("grouped", true)};
  DialogControl groupBox{"TGroupBox", true, {}, {&grouped}};
  DialogControl second{"TRichEdit", true, check("second", false)};
  DialogControl third{"TEdit", true, check("third", true)};
  DialogControl form{
      "TForm", true, {}, {&first, &disabled, &outerPanel, &groupBox, &second, &third}};
  EXPECT_FALSE(base::RunExitChecks(&flag, form, nullptr));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "inner", "second"}));
  ran.clear();
  // The flag is still false from the failed run, so a true result here also shows that
  // RunExitChecks raises it itself before the first check.
  DialogControl passing{"TForm", true, {}, {&first, &outerPanel, &third}};
  EXPECT_TRUE(base::RunExitChecks(&flag, passing, nullptr));
}

// With the last argument true, the cells at even positions count as labels and are translated, and
// those at odd positions are values and stay. Four equal cells show this: cell 0 becomes the
// caption LABEL, and cells 1 to 3 become label, LABEL, label. With false nothing is translated,
// and an empty vector adds no row.
TEST(AddListViewRowTest, LabelsTranslatedValuesKept) {
  auto layer = std::make_shared<FakeLanguageLayer>(437);
  layer->AddStringMapEntry("label", "LABEL");
  ScopedLanguageLayer installed(layer);
  std::vector<forms::ListViewRow> rows;
  base::AddListViewRow(QVStringVector(), rows, true);
  EXPECT_TRUE(rows.empty());
  QVStringVector one;
  one.push_back(QVString("label"));
  base::AddListViewRow(one, rows, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].caption, "label");
  EXPECT_TRUE(rows[0].sub_items.empty());
  QVStringVector pairs;
  for (const char* cell : {"label", "label", "label", "label"}) pairs.push_back(QVString(cell));
  base::AddListViewRow(pairs, rows, true);
  EXPECT_EQ(rows[1].caption, "LABEL");
  EXPECT_EQ(rows[1].sub_items, (std::vector<std::string>{"label", "LABEL", "label"}));
}

// The topic goes in unchanged, with its slash and blanks, between "::/HTML/" and ".htm".
TEST(HelpTopicTest, PageInsideTheHelpFile) {
  EXPECT_EQ(base::HelpTopicPath("C:\\qv\\Help\\qv.chm", "System/Communication parameters setting"),
            "C:\\qv\\Help\\qv.chm::/HTML/System/Communication parameters setting.htm");
}

}  // namespace
