// The form-text map without a database: the class chain, the merge of a derived class's rows
// over its ancestors', and the look-ups of the appliers.
#include "forms/form_text_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "form_rows.h"
#include "framework/types/t_exception.h"

namespace {

using forms::FormTextMap;
using forms_test::ClassRows;
using forms_test::Row;

// "property=content" of each row.
std::vector<std::string> Lines(const QVPropertyVector& rows) {
  // Each row must hold both "property" and "content", since the result of find is dereferenced
  // without a check.
  std::vector<std::string> lines;
  for (const QVProperty& row : rows) {
    lines.push_back(row.find("property")->second + "=" + row.find("content")->second);
  }
  return lines;
}

TEST(FormTextMapTest, ClassChainStopsBelowTheFormBase) {
  struct Case {
    std::vector<std::string> ancestry;
    std::vector<std::string> chain;
  };
  // A chain runs from the component's own class towards its ancestors and ends before the first
  // base class it meets: TBaseTemplateFrm, TFrame or TObject in these cases. Whatever follows that
  // class is ignored, as TScrollingWinControl is after TFrame.
  const Case cases[] = {
      {{"TLockFrm", "TTemplateFrm", "TBaseTemplateFrm", "TForm", "TObject"},
       {"TLockFrm", "TTemplateFrm"}},
      {{"TMainFrm", "TBaseTemplateFrm", "TForm"}, {"TMainFrm"}},
      {{"TAccountFrame", "TBaseFrame", "TFrame", "TScrollingWinControl"},
       {"TAccountFrame", "TBaseFrame"}},
      {{"TQVEdit", "TEdit", "TObject"}, {"TQVEdit", "TEdit"}},
      // The component's own class is taken even when it is one of the ends.
      {{"TBaseTemplateFrm", "TForm"}, {"TBaseTemplateFrm"}},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::FormClassChain(c.ancestry), c.chain);
}

TEST(FormTextMapTest, DerivedRowsReplaceTheAncestorsRowsPropertyByProperty) {
  ClassRows db;
  // Each control tests one outcome of the merge: OkBtn has rows in both classes, StatusBar in the
  // ancestor only, and the forms' own rows differ by class name.
  db.rows["TTemplateFrm"] = {Row("OkBtn", "Caption", "A"), Row("OkBtn", "Hint", "B"),
                             Row("StatusBar", "SimpleText", "S"),
                             Row("TTemplateFrm", "Caption", "template")};
  db.rows["TLockFrm"] = {Row("OkBtn", "Caption", "C"), Row("OkBtn", "Items.0", "new"),
                         Row("TLockFrm", "Caption", "lock")};
  // The chain is cut inside the call, so TBaseTemplateFrm is passed but not asked for. The
  // ancestor's rows go in first and the derived ones over them: Caption=A becomes C in the first
  // place, Hint=B stays, and Items.0 goes to the end.
  const FormTextMap map =
      forms::LoadComponentsStrings({"TLockFrm", "TTemplateFrm", "TBaseTemplateFrm"}, db.Loader());
  // Most distant ancestor first.
  EXPECT_EQ(db.asked, (std::vector<std::string>{"TTemplateFrm", "TLockFrm"}));
  // The replaced row keeps its place; a new property is appended.
  EXPECT_EQ(Lines(map.find("OkBtn")->second),
            (std::vector<std::string>{"Caption=C", "Hint=B", "Items.0=new"}));
  // A control only the ancestor names keeps its rows.
  EXPECT_EQ(Lines(forms::FindControlRows(map, "StatusBar")),
            (std::vector<std::string>{"SimpleText=S"}));
  // The ancestor's own form rows are loaded but sit under the ancestor's class name.
  EXPECT_EQ(forms::GetControlPropertyContent(map, "TTemplateFrm", "Caption"), "template");
  EXPECT_EQ(forms::GetControlPropertyContent(map, "TLockFrm", "Caption"), "lock");
}

TEST(FormTextMapTest, ARowWithoutPropertyMergesWithTheEmptyName) {
  ClassRows db;
  // This row has no "property" entry at all, unlike the next one, whose entry is empty.
  QVProperty bare;
  bare["control"] = "OkBtn";
  bare["content"] = "first";
  QVProperty emptyName = Row("OkBtn", "", "second");
  db.rows["TBase"] = {bare};
  db.rows["TDerived"] = {emptyName};
  const FormTextMap map = forms::LoadComponentsStrings({"TDerived", "TBase"}, db.Loader());
  // A missing property counts as the empty name, so the derived row replaces the ancestor's
  // instead of joining it. The size is asserted because the next line indexes the first row.
  ASSERT_EQ(map.find("OkBtn")->second.size(), 1u);
  EXPECT_EQ(map.find("OkBtn")->second[0].find("content")->second, "second");
}

TEST(FormTextMapTest, NoRowsGiveEmptyLookups) {
  ClassRows db;
  // The map is const, so the look-ups below cannot add a section for an unknown control; they have
  // to answer with empty results.
  const FormTextMap map = forms::LoadComponentsStrings({"TMainFrm"}, db.Loader());
  EXPECT_TRUE(map.empty());
  EXPECT_TRUE(forms::FindControlRows(map, "OkBtn").empty());
  EXPECT_EQ(forms::GetControlPropertyContent(map, "OkBtn", "Caption"), "");
  EXPECT_TRUE(forms::CollectPropertyPrefix(forms::FindControlRows(map, "x"), "Items").empty());
}

TEST(FormTextMapTest, LoaderFailuresLeaveTheMerge) {
  const forms::FormStringsLoader failing = [](const std::string&, FormTextMap&) {
    throw TException("no such table: vclstrings");
  };
  // The merge does not turn a failed load into an empty map: the loader's exception reaches the
  // caller.
  EXPECT_THROW(forms::LoadComponentsStrings({"TLockFrm", "TTemplateFrm"}, failing), TException);
}

TEST(FormTextMapTest, LookupsReadTheFirstRowAndCollectTheLast) {
  QVPropertyVector rows;
  QVProperty noContent;
  noContent["property"] = "Title";
  rows.push_back(noContent);
  // The order of the rows matters: Caption and Items.1 occur twice with different contents, which
  // shows whether a look-up takes the first or the last.
  for (const auto& [property, content] :
       std::vector<std::pair<std::string, std::string>>{{"Caption", "first"},
                                                        {"Caption", "second"},
                                                        {"Hint", ""},
                                                        {"Items.1", "one"},
                                                        {"Items.10", "ten"},
                                                        {"Items", "bare"},
                                                        {"Items.1", "one again"},
                                                        {"Item", "short"}}) {
    rows.push_back(Row("c", property, content));
  }

  // Of two rows with the same property, the earlier one is read.
  EXPECT_EQ(forms::GetPropertyContent(rows, "Caption"), "first");
  EXPECT_EQ(forms::GetPropertyContent(rows, "Hint"), "");
  // A row lacking "content" is skipped by the readers but found by the merge's row search.
  EXPECT_EQ(forms::GetPropertyContent(rows, "Title"), "");
  // Comparing addresses shows that the search returns the row inside the vector, not a copy.
  EXPECT_EQ(forms::FindPropertyRow(rows, "Title"), &rows[0]);
  // Property names compare with their letter case.
  EXPECT_EQ(forms::FindPropertyRow(rows, "caption"), nullptr);

  // Four rows begin with "Items", but the result is keyed by the full property name, so the second
  // Items.1 overwrites the first and three entries remain. No dot is required after the prefix,
  // which lets the bare "Items" in; "Item" is shorter than the prefix and stays out.
  const QVProperty items = forms::CollectPropertyPrefix(rows, "Items");
  EXPECT_EQ(items.size(), 3u);
  EXPECT_EQ(items.find("Items.1")->second, "one again");
  EXPECT_EQ(items.find("Items.10")->second, "ten");
  EXPECT_EQ(items.find("Items")->second, "bare");
  EXPECT_FALSE(items.contains("Item"));
}

}  // namespace
