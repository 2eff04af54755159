/*
 * Keeps a form's state in a map from control name to Control, plus the form-wide focus and status
 * with their histories. Setters go through the At that inserts a missing control, getters through
 * the const At that does not. The setters also hold the state consistent: highlight flags match
 * the items, the selection is -1 or a valid index, and the position stays inside the range.
 */
#include "forms/memory_form_view.h"

#include <algorithm>

#include "forms/form_view_controls.h"

namespace forms {

// A read of a name not yet in the map gets one shared default Control and adds no entry: empty
// text, visible, enabled, no selection, range 0 to 100.
const MemoryFormView::Control& MemoryFormView::At(const std::string& control) const {
  static const Control kAbsent;
  const auto found = controls_.find(control);
  return found == controls_.end() ? kAbsent : found->second;
}

std::string MemoryFormView::Text(const std::string& control) const { return At(control).text; }

void MemoryFormView::SetText(const std::string& control, const std::string& text) {
  At(control).text = text;
}

bool MemoryFormView::Checked(const std::string& control) const { return At(control).checked; }

void MemoryFormView::SetChecked(const std::string& control, bool checked) {
  At(control).checked = checked;
}

bool MemoryFormView::Visible(const std::string& control) const { return At(control).visible; }

void MemoryFormView::SetVisible(const std::string& control, bool visible) {
  At(control).visible = visible;
}

bool MemoryFormView::Enabled(const std::string& control) const { return At(control).enabled; }

void MemoryFormView::SetEnabled(const std::string& control, bool enabled) {
  At(control).enabled = enabled;
}

void MemoryFormView::SetMaxLength(const std::string& control, int length) {
  At(control).max_length = length;
}

// Records the name without touching the map, so focusing a control does not create its entry.
// Focusing the same control twice is recorded twice.
void MemoryFormView::SetFocus(const std::string& control) {
  active_ = control;
  focus_history_.push_back(control);
}

std::vector<std::string> MemoryFormView::Items(const std::string& control) const {
  return At(control).items;
}

void MemoryFormView::SetItems(const std::string& control, const std::vector<std::string>& items) {
  Control& state = At(control);
  state.items = items;
  // One flag for each item, so that AddLine can append to both vectors and keep their indexes
  // matched.
  state.highlighted.assign(items.size(), false);
  state.item_index = -1;
}

int MemoryFormView::ItemIndex(const std::string& control) const { return At(control).item_index; }

void MemoryFormView::SetItemIndex(const std::string& control, int index) {
  Control& state = At(control);
  // With 3 items, 0 to 2 are kept; 3 or -5 becomes -1.
  state.item_index = index >= 0 && index < static_cast<int>(state.items.size()) ? index : -1;
  // Selecting an item also makes it the edit text; clearing the selection leaves the text as it
  // is.
  if (state.item_index >= 0) state.text = state.items[static_cast<size_t>(state.item_index)];
}

void MemoryFormView::AddLine(const std::string& control, const std::string& text, bool highlight) {
  Control& state = At(control);
  // An empty text still appends one empty line, since SplitLines returns one for it.
  for (std::string& line : SplitLines(text)) {
    state.items.push_back(std::move(line));
    state.highlighted.push_back(highlight);
  }
}

std::vector<ListViewRow> MemoryFormView::Rows(const std::string& control) const {
  return At(control).rows;
}

void MemoryFormView::SetRows(const std::string& control, const std::vector<ListViewRow>& rows) {
  At(control).rows = rows;
}

void MemoryFormView::SetRange(const std::string& control, int min, int max) {
  Control& state = At(control);
  state.min = min;
  // std::clamp in SetPosition needs min not above max, so a reversed range collapses: 10 to 5
  // becomes 10 to 10.
  state.max = std::max(min, max);
  // Pulls the old position into the new range: position 80 under a range of 0 to 50 becomes 50.
  // The call is virtual, so a derived view's override runs here too.
  SetPosition(control, state.position);
}

void MemoryFormView::SetPosition(const std::string& control, int position) {
  Control& state = At(control);
  state.position = std::clamp(position, state.min, state.max);
}

void MemoryFormView::PlaceOver(const std::string& control, const std::string& reference,
                               std::optional<int> left) {
  Control& state = At(control);
  state.placed_over = reference;
  state.left = left;
}

void MemoryFormView::Emphasise(const std::string& control) { At(control).emphasised = true; }

void MemoryFormView::ShowStatus(const std::string& text) {
  status_ = text;
  status_history_.push_back(text);
}

}  // namespace forms
