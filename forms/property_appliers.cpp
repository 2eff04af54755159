/*
 * Translates one component by running a fixed list of steps chosen by its class. FindApplier picks
 * the entry from the ApplierOrder table, and RunApplier fetches the component's rows from the
 * form's text map by its control key and passes them to RunStep for each step. Text and list steps
 * report a mismatch as a line in the context's error list and a false result, while an unsupported
 * charset leaves as an exception. Font charset, language and size all depend on one charset table,
 * so they agree on which charsets are supported.
 */
#include "forms/property_appliers.h"

#include <map>
#include <string>

#include "forms/form_base_texts.h"
#include "framework/resources/resource_databases.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace forms {
namespace {

constexpr int kGb2312Charset = 134;
constexpr int kBig5Charset = 136;
constexpr int kFontSize = 9;

using S = ApplierStep;
// Steps shared by the table below. Those without a name act on a fixed target; for the others the
// name is both the component's property or list and the key looked up in the text rows.
constexpr S kCharset{StepKind::kCharset};
constexpr S kLanguage{StepKind::kLanguage};
constexpr S kSize{StepKind::kFontSize};
constexpr S kIme{StepKind::kImeName};
constexpr S kParent{StepKind::kParentFont};
constexpr S kColumns{StepKind::kColumns};
constexpr S kHint{StepKind::kText, "Hint"};
constexpr S kHelp{StepKind::kText, "HelpKeyword"};
constexpr S kCaption{StepKind::kText, "Caption"};
constexpr S kTitle{StepKind::kText, "Title"};
constexpr S kFilter{StepKind::kText, "Filter"};
constexpr S kItems{StepKind::kList, "Items"};
constexpr S kLines{StepKind::kList, "Lines"};

struct CharsetForm {
  int fontCharset;
  LanguageType language;
};

// Built on the first call and then shared. English takes the same font charset as Simplified
// Chinese and differs only in its language, so the font charset alone does not tell the two apart.
const std::map<int, CharsetForm>& CharsetForms() {
  static const std::map<int, CharsetForm> forms = {
      {kCharsetSimplified, {kGb2312Charset, LanguageType::ltGB}},
      {kCharsetTraditional, {kBig5Charset, LanguageType::ltBIG5}},
      {kCharsetEnglish, {kGb2312Charset, LanguageType::ltAnsi}},
  };
  return forms;
}

const CharsetForm& FormOf(int charset) {
  const auto found = CharsetForms().find(charset);
  if (found == CharsetForms().end()) {
    // RunApplier does not catch this, so the remaining steps are skipped and whatever earlier
    // steps set stays set.
    throw TException("Unsupported charset:" + StrUtil::ToString(charset));
  }
  return found->second;
}

// Returns false so that a step can record its failure and end in one statement.
bool Fail(LocalisedComponent& component, const std::string& property, ApplierContext& context) {
  context.errors.push_back(PropertyFailureLine(component.Name(), property));
  return false;
}

bool ApplyText(LocalisedComponent& component, const QVPropertyVector& rows,
               const std::string& property, ApplierContext& context) {
  const std::optional<std::string> current = component.Text(property);
  // An absent or empty property counts as success before the map is consulted, so a text the map
  // holds for it is neither applied nor reported.
  if (!current || current->empty()) return true;
  const QVString content = GetPropertyContent(rows, property);
  if (content.empty()) return Fail(component, property, context);
  component.SetText(property, content);
  return true;
}

// Replaces the strings of a list one by one. The count is checked before the first write, so a
// wrong count changes nothing, but a gap in the numbering is found only on the way.
bool ApplyList(LocalisedComponent& component, const QVPropertyVector& rows, const std::string& list,
               ApplierContext& context) {
  const std::optional<std::vector<std::string>> strings = component.List(list);
  // An absent list counts as an empty one: right when the map has no rows for it, a failure when
  // it has some.
  const size_t count = strings ? strings->size() : 0;
  const QVProperty collected = CollectPropertyPrefix(rows, list);
  if (collected.empty()) return count == 0 ? true : Fail(component, list, context);
  if (collected.size() != count) return Fail(component, list, context);
  for (size_t i = 0; i < count; ++i) {
    // Looked up by key, so the order of the collected rows does not matter. With 3 strings and
    // rows Items.0, Items.1 and Items.3 the count matches, strings 0 and 1 are replaced, and the
    // missing Items.2 fails. Unlike a column caption, an empty content is written as it is.
    const auto found = collected.find(list + "." + StrUtil::ToString(static_cast<int32_t>(i)));
    if (found == collected.end()) return Fail(component, list, context);
    component.SetListString(list, i, found->second);
  }
  return true;
}

// Has no result to give: a column without a row, or with an empty one, keeps its caption and adds
// no failure line, and rows beyond the last column are ignored.
void ApplyColumns(LocalisedComponent& component, const QVPropertyVector& rows) {
  const QVProperty collected = CollectPropertyPrefix(rows, "Columns");
  for (size_t i = 0; i < component.ColumnCount(); ++i) {
    const auto found = collected.find("Columns." + StrUtil::ToString(static_cast<int32_t>(i)));
    if (found != collected.end() && !found->second.empty()) {
      component.SetColumnCaption(i, found->second);
    }
  }
}

// Runs one step and tells whether it succeeded; only the text and list steps can return false. The
// context's currentCharset must hold a callable, because the charset, language and size steps call
// it and an empty std::function throws.
bool RunStep(const ApplierStep& step, LocalisedComponent& component, const QVPropertyVector& rows,
             ApplierContext& context) {
  switch (step.kind) {
    case StepKind::kCharset:
      component.SetFontCharset(FontCharsetOf(context.currentCharset()));
      return true;
    case StepKind::kLanguage:
      component.SetLanguage(LanguageOf(context.currentCharset()));
      return true;
    case StepKind::kFontSize:
      // Tests the table instead of calling FormOf, so an unsupported charset leaves the size alone
      // rather than throwing. This shows for TQVTreeView, which has a size step but no charset or
      // language step before it.
      if (CharsetForms().count(context.currentCharset()) != 0) component.SetFontSize(kFontSize);
      return true;
    case StepKind::kText:
      return ApplyText(component, rows, step.name, context);
    case StepKind::kImeName:
      component.SetText("ImeName", "");
      return true;
    case StepKind::kParentFont:
      component.SetParentFont(true);
      return true;
    case StepKind::kList:
      return ApplyList(component, rows, step.name, context);
    case StepKind::kColumns:
      ApplyColumns(component, rows);
      return true;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return true;
}

}  // namespace

// The order of the entries decides which applier a component gets, because FindApplier stops at
// the first match: a class placed above one of its descendants takes that descendant's components
// too. The order of the steps within an entry is the order they run in.
const std::vector<ApplierEntry>& ApplierOrder() {
  static const std::vector<ApplierEntry> order = {
      // The form (control key: its class name), the menus and the data-entry and button controls.
      {"TForm", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVMainMenu", {}},
      {"TQVPopupMenu", {}},
      {"TMenuItem", {kCaption, kHint}},
      {"TQVLabel", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVEdit", {kCharset, kHint, kHelp, kIme, kSize}},
      {"TQVMemo", {kCharset, kHint, kHelp, kIme, kSize, kLines}},
      {"TQVButton", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVCheckBox", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVRadioButton", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVListBox", {kCharset, kHint, kHelp, kIme, kSize, kItems}},
      {"TQVComboBox", {kCharset, kHint, kHelp, kIme, kSize, kItems}},
      {"TQVComboBoxEx", {kCharset, kHint, kHelp, kIme, kSize, kItems}},
      {"TQVLabeledEdit", {kCharset, kHint, kHelp, kIme, kSize}},
      {"TQVScrollBar", {kHint, kHelp}},
      {"TQVGroupBox", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVRadioGroup", {kCharset, kHint, kHelp, kCaption, kSize, kItems}},
      {"TQVPanel", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVActionList", {}},
      {"TAction", {}},
      {"TQVTitle", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVBitBtn", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVSpeedButton", {kCharset, kHint, kHelp, kCaption, kSize}},
      {"TQVStringGrid", {kCharset, kHint, kHelp, kSize}},
      // Grids, lists, pages, bars, pictures and dialogs.
      {"TQVDrawGrid", {kCharset, kHint, kHelp, kSize}},
      {"TQVImage", {kHint, kHelp}},
      {"TQVShape", {kHint, kHelp}},
      {"TQVBevel", {kHint, kHelp}},
      {"TQVScrollBox", {kCharset, kHint, kHelp, kSize}},
      {"TQVCheckListBox", {kCharset, kHint, kHelp, kIme, kSize, kItems}},
      {"TQVStaticText", {kCharset, kHint, kHelp, kCaption, kParent, kSize}},
      {"TQVControlBar", {kHint, kHelp}},
      {"TQVPaintBox", {kHint, kHelp}},
      {"TQVSplitter", {kHint, kHelp}},
      {"TQVTabControl", {kCharset, kHint, kHelp, kSize}},
      {"TQVPageControl", {kCharset, kHint, kHelp, kSize}},
      {"TQVRichEdit",
       {kLanguage, kCharset, kHint, kHelp, kIme, kSize, {StepKind::kText, "CtrlName"}, kLines}},
      {"TQVTrackBar", {kHint, kHelp}},
      {"TQVProgressBar", {kHint, kHelp}},
      {"TQVUpDown", {kHint, kHelp}},
      {"TQVDateTimePicker", {kCharset, kHint, kHelp, kIme, kSize}},
      {"TQVMonthCalendar", {kCharset, kHint, kHelp, kIme, kSize}},
      {"TQVTreeView", {kHint, kHelp, kSize}},
      {"TQVListView", {kLanguage, kCharset, kHint, kHelp, kSize, kColumns}},
      {"TQVPageScroller", {kCharset, kHint, kHelp, kSize}},
      {"TQVStatusBar", {kCharset, kHint, kHelp, {StepKind::kText, "SimpleText"}, kSize}},
      {"TQVToolBar", {kCharset, kHint, kHelp, kCaption, kParent, kSize}},
      {"TToolButton", {kCaption, kHint}},
      {"TTabSheet", {kCharset, kHint, kHelp, kCaption, kParent, kSize}},
      {"TQVOpenDialog", {kTitle, kFilter}},
      {"TQVSaveDialog", {kTitle, kFilter}},
      {"TQVOpenPictureDialog", {kTitle, kFilter}},
      {"TQVSavePictureDialog", {kTitle, kFilter}},
  };
  return order;
}

const ApplierEntry* FindApplier(const LocalisedComponent& component) {
  const std::vector<std::string> ancestry = component.Ancestry();
  // The table is the outer loop, so an entry's place in it outweighs closeness in the ancestry. A
  // component with the ancestry TQVBitBtn, TQVButton would get the TQVButton entry, which is
  // listed earlier.
  for (const ApplierEntry& entry : ApplierOrder()) {
    for (const std::string& name : ancestry) {
      // The pointer leads into the static table and stays valid while the program runs. A class
      // listed without steps still returns its entry, which RunApplier counts as success; null
      // means no listed class matched.
      if (name == entry.className) return &entry;
    }
  }
  return nullptr;
}

bool RunApplier(const ApplierEntry& entry, LocalisedComponent& component, const FormTextMap& map,
                ApplierContext& context) {
  // For a form the key is its own class name, so its rows are found whatever its Name is.
  const QVPropertyVector& rows = FindControlRows(map, ControlKey(component));
  bool ok = true;
  for (const ApplierStep& step : entry.steps) {
    // The step is called before the result is combined, so a failure does not stop later steps and
    // several failure lines can come from one component.
    if (!RunStep(step, component, rows, context)) ok = false;
  }
  return ok;
}

// Both lookups share FormOf, so they accept the same charsets and throw for the same ones.
int FontCharsetOf(int charset) { return FormOf(charset).fontCharset; }

LanguageType LanguageOf(int charset) { return FormOf(charset).language; }

}  // namespace forms
