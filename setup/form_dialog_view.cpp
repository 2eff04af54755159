/*
 * Translates control numbers into form control names and forwards each call to the form. Every
 * method looks the number up through Name first, and an empty name stops the call before it
 * reaches the form. No control state is kept here: a list is read from the form, changed and
 * written back.
 */
#include "setup/form_dialog_view.h"

#include <vector>

const std::string& FormDialogView::Name(int control) const {
  // Static because the caller gets a reference, which must stay valid after the return.
  static const std::string kNone;
  const auto found = names_.find(control);
  return found == names_.end() ? kNone : found->second;
}

void FormDialogView::SetControlText(int control, const std::string& text) {
  if (!Name(control).empty()) view_.SetText(Name(control), text);
}

std::string FormDialogView::ControlText(int control) {
  return Name(control).empty() ? std::string() : view_.Text(Name(control));
}

void FormDialogView::ShowControl(int control, bool visible) {
  if (!Name(control).empty()) view_.SetVisible(Name(control), visible);
}

void FormDialogView::EnableControl(int control, bool enabled) {
  if (!Name(control).empty()) view_.SetEnabled(Name(control), enabled);
}

void FormDialogView::SetCheck(int control, bool checked) {
  if (!Name(control).empty()) view_.SetChecked(Name(control), checked);
}

bool FormDialogView::IsChecked(int control) {
  return !Name(control).empty() && view_.Checked(Name(control));
}

void FormDialogView::AddListLine(int control, const std::string& line) {
  const std::string& name = Name(control);
  if (name.empty()) return;
  // The whole list is set anew below, so the selection is read first and put back afterwards;
  // appending at the end leaves the earlier indexes valid.
  const int selected = view_.ItemIndex(name);
  std::vector<std::string> items = view_.Items(name);
  items.push_back(line);
  view_.SetItems(name, items);
  view_.SetItemIndex(name, selected);
}

void FormDialogView::SelectListLine(int control, const std::string& prefix) {
  const std::string& name = Name(control);
  if (name.empty()) return;
  const int line = FindListLine(view_.Items(name), prefix);
  // Index 0 is a match too; on -1 the form is not called.
  if (line >= 0) view_.SetItemIndex(name, line);
}

void FormDialogView::SetProgressRange(int control, int low, int high) {
  if (!Name(control).empty()) view_.SetRange(Name(control), low, high);
}

void FormDialogView::SetProgressPosition(int control, int position) {
  if (!Name(control).empty()) view_.SetPosition(Name(control), position);
}
