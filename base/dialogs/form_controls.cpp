#include "base/dialogs/form_controls.h"

#include <algorithm>
#include <vector>

#include "base/key_rules.h"

namespace base {

void TQVComboBoxEx::Init(const QVStringVector& texts) {
  view_.SetItems(name_, std::vector<std::string>(texts.begin(), texts.end()));
}

void TQVComboBoxEx::Add(const std::string& text) {
  std::vector<std::string> items = view_.Items(name_);
  const int selected = view_.ItemIndex(name_);
  items.push_back(text);
  view_.SetItems(name_, items);
  if (selected >= 0) view_.SetItemIndex(name_, selected);
}

int TQVComboBoxEx::Index(int i) {
  const int count = static_cast<int>(view_.Items(name_).size());
  if (i < 0) {
    view_.SetItemIndex(name_, -1);
    return -1;
  }
  if (i > count) return count;
  view_.SetItemIndex(name_, i);
  return i;
}

std::string TQVComboBoxEx::GetAnsiString() const { return view_.Text(name_); }

void TQVComboBoxEx::SetAnsiString(const std::string& text) {
  const std::vector<std::string> items = view_.Items(name_);
  const auto found = std::find(items.begin(), items.end(), text);
  if (found != items.end()) {
    view_.SetItemIndex(name_, static_cast<int>(found - items.begin()));
  } else {
    view_.SetText(name_, text);
  }
}

std::string TrimControlText(const std::string& text) {
  const auto isBlank = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

namespace {

GuardField GuardOf(const FormView& view, const std::string& field,
                   const std::string& cancelButton) {
  GuardField guard;
  guard.value = view.Text(field);
  guard.visible = view.Visible(field);
  guard.leavingThroughCancel = !cancelButton.empty() && view.ActiveControl() == cancelButton;
  return guard;
}

bool Refocused(FormView& view, const std::string& field, const GuardField& guard, bool passed) {
  if (guard.focusRequested) view.SetFocus(field);
  return passed;
}

}  // namespace

bool CheckGuardPin(FormView& view, const std::string& field, const std::string& cancelButton,
                   int minimum, bool checkSimple) {
  GuardField guard = GuardOf(view, field, cancelButton);
  const bool passed = KeyHelper::CheckPinEdit(guard, minimum, checkSimple);
  return Refocused(view, field, guard, passed);
}

bool CheckGuardPassword(FormView& view, const std::string& field, const std::string& cancelButton,
                        bool checkSimple) {
  GuardField guard = GuardOf(view, field, cancelButton);
  const bool passed = KeyHelper::CheckPasswordEdit(guard, checkSimple);
  return Refocused(view, field, guard, passed);
}

}  // namespace base
