/*
 * Builds combo box and text operations out of the plain property calls of a FormView. The combo
 * box wrapper holds only a reference to the view and the control's name, so each call reads items
 * and selection afresh and the view must outlive the wrapper.
 */
#include "forms/form_view_controls.h"

#include <algorithm>

namespace forms {

void ViewComboBoxEx::Init(const std::vector<std::string>& texts) { view_.SetItems(name_, texts); }

void ViewComboBoxEx::Add(const std::string& text) {
  std::vector<std::string> items = view_.Items(name_);
  // Read before SetItems, which in MemoryFormView resets the selection to -1.
  const int selected = view_.ItemIndex(name_);
  items.push_back(text);
  view_.SetItems(name_, items);
  if (selected >= 0) view_.SetItemIndex(name_, selected);
}

int ViewComboBoxEx::Index(int i) {
  const int count = static_cast<int>(view_.Items(name_).size());
  if (i < 0) {
    view_.SetItemIndex(name_, -1);
    return -1;
  }
  // With 3 items, 4 returns 3 and leaves the selection as it was, while 3 itself still goes to the
  // view.
  if (i > count) return count;
  view_.SetItemIndex(name_, i);
  return i;
}

std::string ViewComboBoxEx::GetAnsiString() const { return view_.Text(name_); }

void ViewComboBoxEx::SetAnsiString(const std::string& text) {
  const std::vector<std::string> items = view_.Items(name_);
  const auto found = std::find(items.begin(), items.end(), text);
  if (found != items.end()) {
    view_.SetItemIndex(name_, static_cast<int>(found - items.begin()));
  } else {
    view_.SetText(name_, text);
  }
}

std::string TrimControlText(std::string_view text) {
  // The cast keeps code page bytes from 0x80 up from comparing as negative chars and being trimmed
  // as blanks.
  const auto isBlank = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  // "a" plus CR LF is therefore one line, not "a" and an empty one.
  const bool endsWithBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
  if (!endsWithBreak) lines.push_back(std::move(line));
  return lines;
}

}  // namespace forms
