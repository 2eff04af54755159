// The appliers' rules on fake components: text properties, lists, columns, the charset-dependent
// steps, and the choice of the applier by class.
#include "forms/property_appliers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_component.h"
#include "form_rows.h"
#include "framework/types/t_exception.h"

namespace {

using forms::LanguageType;
using forms_test::FakeComponent;
using forms_test::Row;

class AppliersTest : public ::testing::Test {
 protected:
  // Rows are kept under the control's name, so the name given here must equal that of the fake
  // component the test builds.
  void AddRow(const std::string& control, const std::string& property, const std::string& content) {
    map_[control].push_back(Row(control, property, content));
  }
  // Runs the two stages as one: the class selects an entry, then the entry's steps run with the
  // rows and the context. A component without an applier counts as success. Rows and errors stay
  // in the fixture between calls, so tests that loop over cases clear both.
  bool Apply(FakeComponent& component) {
    const forms::ApplierEntry* entry = forms::FindApplier(component);
    if (entry == nullptr) return true;
    return forms::RunApplier(*entry, component, map_, context_);
  }
  std::vector<std::string> Errors() const {
    return std::vector<std::string>(errors_.begin(), errors_.end());
  }

  forms::FormTextMap map_;
  QVStringVector errors_;
  int charset_ = 936;
  // The context writes failures into errors_ and asks for the charset through a callback, so a
  // test may change charset_ after the fixture is built. The callback captures this and is valid
  // only as long as the fixture.
  forms::ApplierContext context_{errors_, [this] { return charset_; }};
};

TEST_F(AppliersTest, ATextPropertyIsSetOnlyWhenDesignedAndTranslated) {
  struct Case {
    const char* design;   // the Hint at design time; null: no such property
    const char* content;  // the row's content; null: no row
    const char* result;
    bool ok;
  };
  // The design text is looked at first: with an empty or absent one, the rows do not matter and
  // the step succeeds. Only a non-empty design text needs a row with non-empty content; otherwise
  // the old text stays and the step fails.
  const Case cases[] = {
      {"", "translated", "", true},  // empty at design time: left alone whatever the rows
      {nullptr, "translated", nullptr, true}, {"design", "translated", "translated", true},
      {"design", "", "design", false},  // a row of empty content
      {"design", nullptr, "design", false},
  };
  for (const Case& c : cases) {
    map_.clear();
    errors_.clear();
    FakeComponent image("imgLogo", {"TQVImage", "TImage"});
    if (c.design != nullptr) image.With("Hint", c.design);
    if (c.content != nullptr) AddRow("imgLogo", "Hint", c.content);
    EXPECT_EQ(Apply(image), c.ok);
    // The marker keeps an absent property apart from one that is present but empty.
    EXPECT_EQ(image.Text("Hint").value_or("<absent>"), c.result ? c.result : "<absent>");
    EXPECT_EQ(Errors(),
              c.ok ? std::vector<std::string>{}
                   : std::vector<std::string>{"Control imgLogo property Hint set failed."});
  }
}

TEST_F(AppliersTest, ListsAreReplacedOnlyWhenTheRowsMatchTheirCount) {
  struct Case {
    std::vector<std::string> items;
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> result;
    bool ok;
  };
  // The number of entries is compared with the number of items before anything is written. Then
  // the strings are replaced from index 0 until one has no row, so {Items.0, Items.5} passes the
  // count for two items, sets the first and fails at index 1. An empty entry is valid in a list,
  // unlike the empty content of a text property.
  const Case cases[] = {
      {{"a", "b", "c"},
       {{"Items.0", "A"}, {"Items.1", ""}, {"Items.2", "C"}},
       {"A", "", "C"},
       true},
      // Two entries for three items: kept whole.
      {{"a", "b", "c"}, {{"Items.0", "A"}, {"Items.2", "C"}}, {"a", "b", "c"}, false},
      {{}, {}, {}, true},
      {{"a"}, {}, {"a"}, false},
      // The counts match but an index is missing: replaced up to it.
      {{"a", "b"}, {{"Items.0", "A"}, {"Items.5", "F"}}, {"A", "b"}, false},
      // A row named like the list counts as an entry.
      {{"a"}, {{"Items", "x"}}, {"a"}, false},
  };
  for (const Case& c : cases) {
    map_.clear();
    errors_.clear();
    FakeComponent list("clbChoices", {"TQVCheckListBox", "TCheckListBox"});
    list.WithList("Items", c.items);
    for (const auto& [property, content] : c.rows) AddRow("clbChoices", property, content);
    EXPECT_EQ(Apply(list), c.ok);
    EXPECT_EQ(list.lists["Items"], c.result);
    // A failing list adds one line, however many of its strings lack a row.
    EXPECT_EQ(errors_.size(), c.ok ? 0u : 1u);
    if (!c.ok) {
      EXPECT_EQ(errors_[0], "Control clbChoices property Items set failed.");
    }
  }
}

TEST_F(AppliersTest, RichEditLinesStopAtTheFirstMissingIndex) {
  FakeComponent edit("reInfo", {"TQVRichEdit", "TRichEdit"});
  // Index 0 is replaced and index 1 has no row, so the lines end there and Lines.5 is not used.
  // CtrlName is still translated: the failed list does not keep the other step from running.
  edit.WithList("Lines", {"one", "two"}).With("CtrlName", "info");
  AddRow("reInfo", "Lines.0", "ONE");
  AddRow("reInfo", "Lines.5", "SIX");
  AddRow("reInfo", "CtrlName", "Information");
  EXPECT_FALSE(Apply(edit));
  EXPECT_EQ(edit.lists["Lines"], (std::vector<std::string>{"ONE", "two"}));
  EXPECT_EQ(edit.texts["CtrlName"], "Information");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Control reInfo property Lines set failed."});
}

TEST_F(AppliersTest, ColumnsTakeOnlyNonEmptyCaptionsAndNeverFail) {
  FakeComponent view("lvUsers", {"TQVListView", "TListView"});
  view.columns = {"c0", "c1", "c2", "c3"};
  // Columns 0 and 3 have no row and column 2 an empty one, so all three keep their captions. Index
  // 9 lies past the four columns and must not be written, as the fake's at() would throw.
  AddRow("lvUsers", "Columns.1", "Name");
  AddRow("lvUsers", "Columns.2", "");
  AddRow("lvUsers", "Columns.9", "none");
  EXPECT_TRUE(Apply(view));
  EXPECT_EQ(view.columns, (std::vector<std::string>{"c0", "Name", "c2", "c3"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AppliersTest, FontAndLanguageFollowTheCurrentCharset) {
  struct Case {
    int charset;
    std::vector<std::string> ancestry;
    LanguageType language;
    int fontCharset;
  };
  // Font charset 136 goes with 950 only; 936 and 437 both give 134, although their languages
  // differ.
  const Case cases[] = {
      {950, {"TQVListView", "TListView"}, LanguageType::ltBIG5, 136},
      {936, {"TQVListView", "TListView"}, LanguageType::ltGB, 134},
      {437, {"TQVRichEdit", "TRichEdit"}, LanguageType::ltAnsi, 134},
  };
  for (const Case& c : cases) {
    charset_ = c.charset;
    // Without texts, lists or columns there is nothing to translate, so Apply returns true with no
    // rows at all.
    FakeComponent component("x", c.ancestry);
    EXPECT_TRUE(Apply(component));
    EXPECT_EQ(component.language, c.language);
    EXPECT_EQ(component.fontCharset, c.fontCharset);
    EXPECT_EQ(component.fontSize, 9);
  }
}

TEST_F(AppliersTest, AnUnsupportedCharsetRaisesFromTheFirstCharsetStep) {
  charset_ = 1252;
  FakeComponent edit("reInfo", {"TQVRichEdit"});
  try {
    Apply(edit);
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "Unsupported charset:1252");
  }
  // No event means the exception came before the first font, language or text change, so the
  // component is not left half updated.
  EXPECT_TRUE(edit.events.empty());
  // A class whose steps need no charset is served.
  FakeComponent image("img", {"TQVImage"});
  // The charset is still 1252 here; the image passes because none of its steps asks for it.
  EXPECT_TRUE(Apply(image));
}

TEST_F(AppliersTest, ParentFontComesBetweenCharsetAndSize) {
  FakeComponent text("stNote", {"TQVStaticText", "TStaticText"});
  text.With("Caption", "note");
  AddRow("stNote", "Caption", "Note");
  EXPECT_TRUE(Apply(text));
  // The fake stores parent font and size independently, so only the event list can show their
  // order. In the VCL, turning ParentFont on replaces the control's font with its parent's, so a
  // size set before it would be lost.
  EXPECT_EQ(text.events,
            (std::vector<std::string>{"charset", "set Caption", "parent font", "size"}));
  EXPECT_TRUE(text.parentFont);
}

TEST_F(AppliersTest, TheFirstListedClassOfTheAncestryChoosesTheApplier) {
  struct Case {
    std::vector<std::string> ancestry;
    const char* applier;  // null: none
  };
  // The ancestry is searched from the component's own class upwards, and classes without an entry
  // are passed over: TMyListView leads to TQVListView, and the lock form reaches TForm only at its
  // fourth name. TButton has no entry, so a plain button is left alone.
  const Case cases[] = {
      {{"TMyListView", "TQVListView", "TListView"}, "TQVListView"},
      {{"TQVListEdit", "TQVEdit", "TEdit"}, "TQVEdit"},
      {{"TLockFrm", "TTemplateFrm", "TBaseTemplateFrm", "TForm"}, "TForm"},
      {{"TQVMainMenu", "TMainMenu"}, "TQVMainMenu"},
      {{"TTimer", "TComponent"}, nullptr},
      {{"TButton", "TWinControl"}, nullptr},
  };
  for (const Case& c : cases) {
    FakeComponent component("c", c.ancestry);
    const forms::ApplierEntry* entry = forms::FindApplier(component);
    // Both sides are compared as strings, so the text of the class name counts and a missing entry
    // gets a printable name.
    EXPECT_EQ(entry == nullptr ? std::string("<none>") : std::string(entry->className),
              c.applier == nullptr ? "<none>" : c.applier);
  }
}

TEST_F(AppliersTest, StatusBarAndDialogTextsAreTextSteps) {
  FakeComponent bar("StatusBar", {"TQVStatusBar", "TStatusBar"});
  bar.With("SimpleText", "ready");
  AddRow("StatusBar", "SimpleText", "Ready");
  FakeComponent dialog("dlgOpen", {"TQVOpenDialog", "TOpenDialog"});
  // Filter has a design text but gets no row, so this dialog succeeds in one step and fails in the
  // other.
  dialog.With("Title", "open").With("Filter", "Text|*.txt");
  AddRow("dlgOpen", "Title", "Open a log");
  EXPECT_TRUE(Apply(bar));
  EXPECT_EQ(bar.texts["SimpleText"], "Ready");
  // The result is false although Title was translated: one failed step decides it. The error list
  // covers both components, so its single line also shows that the status bar added none.
  EXPECT_FALSE(Apply(dialog));
  EXPECT_EQ(dialog.texts["Title"], "Open a log");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Control dlgOpen property Filter set failed."});
}

}  // namespace
