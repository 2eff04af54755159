/*
 * Lets form logic read and write controls by name. Most methods have Find look the name up and
 * cast the component to one class after another; the first cast that succeeds decides how the
 * value is reached, so special classes are tested before the general TControl. A failed cast and
 * an unknown name both give null and end in the same empty answer or skipped write. Writes that
 * must not look like user actions go through Quietly, which detaches the event for their duration.
 */
#include "forms/vcl_forms/component_form_view.h"

#include <utility>

#include "forms/form_view_controls.h"
#include "forms/vcl_forms/template_frm.h"
#include "qvplatform/code_page.h"
#include "qvplatform/text_convert.h"
#include "vcl/bars.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/menus.h"
#include "vcl/std_controls.h"
#include "vcl/timer.h"

namespace forms {
namespace {

// Runs change with the event cleared, so that a change made by the logic runs no handler.
template <class Event, class Change>
void Quietly(Event& event, Change change) {
  // The handler is moved out and put back afterwards. The explicit nullptr is needed because a
  // moved-from handler is not guaranteed to be empty.
  Event saved = std::move(event);
  event = nullptr;
  change();
  event = std::move(saved);
}

// The length of a text in the characters a rich edit counts (UTF-16 units).
int CharacterCount(const std::string& text) {
  // Bytes would give the wrong count: in code page 936 the text "宋体" takes four bytes but is two
  // UTF-16 units.
  return static_cast<int>(platform::ToUtf16(text, platform::AnsiCodePage()).size());
}

}  // namespace

std::string ComponentFormView::Text(const std::string& control) const {
  // The secure field is tested first because its content comes from Value as UTF-16 and needs
  // converting, while the general branch returns Text unconverted.
  if (auto* guard = Find<vcl::TQVGuardEdit>(control)) {
    return platform::FromUtf16(guard->Value(), platform::AnsiCodePage());
  }
  if (auto* any = Find<vcl::TControl>(control)) return any->Text();
  return std::string();
}

void ComponentFormView::SetText(const std::string& control, const std::string& text) {
  if (auto* guard = Find<vcl::TQVGuardEdit>(control)) {
    // The reverse of the conversion in Text. Unlike SetChecked, this method holds back no event in
    // any of its branches.
    guard->SetValue(platform::ToUtf16(text, platform::AnsiCodePage()));
  } else if (auto* memo = Find<vcl::TCustomMemo>(control)) {
    memo->Lines().SetText(text);
  } else if (auto* any = Find<vcl::TControl>(control)) {
    any->SetText(text);
  }
}

bool ComponentFormView::Checked(const std::string& control) const {
  auto* box = Find<vcl::TButtonControl>(control);
  // False means either an unchecked box or a name that is no button control; callers cannot tell
  // the two apart.
  return box != nullptr && box->Checked();
}

void ComponentFormView::SetChecked(const std::string& control, bool checked) {
  if (auto* box = Find<vcl::TButtonControl>(control)) {
    // In the VCL, changing Checked fires OnClick just as a user's click does, so the handler is
    // taken off for the change.
    Quietly(box->OnClick, [&] { box->SetChecked(checked); });
  }
}

bool ComponentFormView::Visible(const std::string& control) const {
  auto* any = Find<vcl::TControl>(control);
  return any != nullptr && any->Visible();
}

void ComponentFormView::SetVisible(const std::string& control, bool visible) {
  if (auto* any = Find<vcl::TControl>(control)) any->SetVisible(visible);
}

bool ComponentFormView::Enabled(const std::string& control) const {
  // Menu items and timers are components but not controls in the VCL, so the TControl cast below
  // would miss them.
  if (auto* item = Find<vcl::TMenuItem>(control)) return item->Enabled();
  if (auto* timer = Find<vcl::TTimer>(control)) return timer->Enabled();
  auto* any = Find<vcl::TControl>(control);
  return any != nullptr && any->Enabled();
}

void ComponentFormView::SetEnabled(const std::string& control, bool enabled) {
  if (auto* item = Find<vcl::TMenuItem>(control)) {
    item->SetEnabled(enabled);
  } else if (auto* timer = Find<vcl::TTimer>(control)) {
    timer->SetEnabled(enabled);
  } else if (auto* any = Find<vcl::TControl>(control)) {
    any->SetEnabled(enabled);
  }
}

void ComponentFormView::SetMaxLength(const std::string& control, int length) {
  if (auto* guard = Find<vcl::TQVGuardEdit>(control)) {
    guard->SetMaxLength(length);
  } else if (auto* edit = Find<vcl::TCustomEdit>(control)) {
    edit->SetMaxLength(length);
  }
}

void ComponentFormView::SetFocus(const std::string& control) {
  // Focus is set through the form's active control, the same property that ActiveControl reads
  // back.
  if (auto* focusable = Find<vcl::TWinControl>(control)) form_.SetActiveControl(focusable);
}

std::string ComponentFormView::ActiveControl() const {
  const vcl::TWinControl* active = form_.ActiveControl();
  // The empty string stands for no active control, but a control without a name reads the same.
  return active == nullptr ? std::string() : active->Name();
}

std::vector<std::string> ComponentFormView::Items(const std::string& control) const {
  if (auto* combo = Find<vcl::TCustomComboBox>(control)) return combo->Items().ToVector();
  if (auto* list = Find<vcl::TCustomListBox>(control)) return list->Items().ToVector();
  if (auto* memo = Find<vcl::TCustomMemo>(control)) return memo->Lines().ToVector();
  // A status bar has no string list, so its panel texts are collected one by one in panel order.
  if (auto* bar = Find<vcl::TStatusBar>(control)) {
    std::vector<std::string> texts;
    for (int i = 0; i < bar->Panels().Count(); ++i) texts.push_back(bar->Panels()[i]->Text());
    return texts;
  }
  return {};
}

void ComponentFormView::SetItems(const std::string& control,
                                 const std::vector<std::string>& items) {
  if (auto* combo = Find<vcl::TCustomComboBox>(control)) {
    combo->Items().Assign(items);
    // The old selection has no meaning in the new list, so it is dropped. Callers that want a
    // selection set the index after the items.
    combo->SetItemIndex(-1);
  } else if (auto* list = Find<vcl::TCustomListBox>(control)) {
    list->Items().Assign(items);
    list->SetItemIndex(-1);
  } else if (auto* memo = Find<vcl::TCustomMemo>(control)) {
    memo->Lines().Assign(items);
  } else if (auto* bar = Find<vcl::TStatusBar>(control)) {
    // The shorter side limits the loop: with three panels and two items, panels 0 and 1 are
    // written and panel 2 keeps its text.
    for (int i = 0; i < bar->Panels().Count() && i < static_cast<int>(items.size()); ++i) {
      // A panel that already shows the text is not written again.
      if (bar->Panels()[i]->Text() != items[i]) bar->Panels()[i]->SetText(items[i]);
    }
  }
}

int ComponentFormView::ItemIndex(const std::string& control) const {
  if (auto* combo = Find<vcl::TCustomComboBox>(control)) return combo->ItemIndex();
  if (auto* list = Find<vcl::TCustomListBox>(control)) return list->ItemIndex();
  // A list view's index can be read here, but SetItemIndex has no branch for it; its rows are
  // selected through SetRows.
  if (auto* rows = Find<vcl::TListView>(control)) return rows->ItemIndex();
  return -1;
}

void ComponentFormView::SetItemIndex(const std::string& control, int index) {
  // An index out of range selects nothing, as in the memory view.
  if (auto* combo = Find<vcl::TCustomComboBox>(control)) {
    // With three items, 0 to 2 are passed on, while 3 or -5 becomes -1.
    combo->SetItemIndex(index >= 0 && index < combo->Items().Count() ? index : -1);
  } else if (auto* list = Find<vcl::TCustomListBox>(control)) {
    list->SetItemIndex(index >= 0 && index < list->Items().Count() ? index : -1);
  }
}

void ComponentFormView::AddLine(const std::string& control, const std::string& text,
                                bool highlight) {
  auto* memo = Find<vcl::TCustomMemo>(control);
  if (memo == nullptr) return;
  // Where the new lines start, a line end counting one character.
  int start = 0;
  // Has to be summed before the new lines are added. Existing lines "ab" and "cde" give 3 + 4 = 7,
  // the position just after the second line end.
  for (const std::string& line : memo->Lines().ToVector()) start += CharacterCount(line) + 1;
  // Starts at -1 because the last new line's end is not coloured: "xy" and "z" give -1 + 3 + 2 =
  // 4, which is two characters, one line end and one character.
  int length = -1;
  for (const std::string& line : SplitLines(text)) {
    memo->Lines().Add(line);
    length += CharacterCount(line) + 1;
  }
  auto* rich = dynamic_cast<vcl::TRichEdit*>(memo);
  // A plain memo keeps the added lines uncoloured. The length test leaves out a text with no
  // characters to colour, such as a single empty line, where -1 + 1 = 0.
  if (!highlight || rich == nullptr || length <= 0) return;
  // The colour applies to the current selection, so the range is selected first, then coloured,
  // and finally collapsed so that the new lines do not stay selected.
  rich->SetSelStart(start);
  rich->SetSelLength(length);
  rich->SetSelColor(vcl::clRed);
  rich->SetSelLength(0);
}

std::vector<ListViewRow> ComponentFormView::Rows(const std::string& control) const {
  std::vector<ListViewRow> rows;
  auto* list = Find<vcl::TListView>(control);
  if (list == nullptr) return rows;
  for (int i = 0; i < list->Items().Count(); ++i) {
    const vcl::TListItem& item = *list->Items()[i];
    rows.push_back({item.Caption(), item.SubItems().ToVector(), item.Selected()});
  }
  return rows;
}

void ComponentFormView::SetRows(const std::string& control, const std::vector<ListViewRow>& rows) {
  auto* list = Find<vcl::TListView>(control);
  if (list == nullptr) return;
  // Clearing the list and selecting rows both change the selection, so OnSelectItem is detached
  // around the whole rebuild.
  Quietly(list->OnSelectItem, [&] {
    vcl::TListItems& items = list->Items();
    // Holds back repainting until the matching EndUpdate, so the list is not redrawn for each row.
    items.BeginUpdate();
    items.Clear();
    for (const ListViewRow& row : rows) {
      vcl::TListItem* item = items.Add();
      item->SetCaption(row.caption);
      item->SubItems().Assign(row.sub_items);
      if (row.selected) item->SetSelected(true);
    }
    items.EndUpdate();
  });
}

void ComponentFormView::SetHeight(int pixels) { form_.SetHeight(pixels); }

void ComponentFormView::PlaceOver(const std::string& control, const std::string& reference,
                                  std::optional<int> left) {
  auto* moved = Find<vcl::TControl>(control);
  auto* over = Find<vcl::TControl>(reference);
  if (moved == nullptr || over == nullptr) return;
  // Takes the reference's top and keeps its own size. For a reference at left 40, top 100, no left
  // gives (40, 100) and a left of 60 gives (60, 100). Bounds are relative to the parent, so the
  // two line up only within the same parent.
  moved->SetBounds(left.value_or(over->Left()), over->Top(), moved->Width(), moved->Height());
}

void ComponentFormView::Emphasise(const std::string& control) {
  if (auto* any = Find<vcl::TControl>(control)) {
    any->Font().SetColor(vcl::clActiveCaption);
    any->Font().SetStyle(vcl::fsBold);
  }
}

void ComponentFormView::ShowStatus(const std::string& text) {
  // The form's own class is tested before any control, so a TTemplateFrm takes this path even if
  // it owns a component named "StatusBar".
  if (auto* templateForm = dynamic_cast<TTemplateFrm*>(&form_)) {
    templateForm->ShowStatusText(text);
  } else if (auto* bar = Find<vcl::TStatusBar>("StatusBar")) {
    bar->SetSimpleText(text);
  }
}

// In the VCL a non-zero result ends the form's modal loop, so setting it is how the logic closes a
// dialog.
void ComponentFormView::SetModalResult(int result) { form_.SetModalResult(result); }

uint64_t ComponentFormView::Handle() const { return form_.Handle(); }

}  // namespace forms
