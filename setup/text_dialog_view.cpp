/*
 * Records what the dialog code sets on a control, in maps and sets keyed by the control's number,
 * and answers queries from them.
 */
#include "setup/text_dialog_view.h"

std::string TextDialogView::ControlText(int control) { return Text(control); }

std::string TextDialogView::Text(int control) const {
  const auto found = texts.find(control);
  return found == texts.end() ? std::string() : found->second;
}

void TextDialogView::ShowControl(int control, bool visible) {
  if (visible) {
    hidden.erase(control);
  } else {
    hidden.insert(control);
  }
}

void TextDialogView::EnableControl(int control, bool enabled) {
  if (enabled) {
    disabled.erase(control);
  } else {
    disabled.insert(control);
  }
}

void TextDialogView::SelectListLine(int control, const std::string& prefix) {
  const std::vector<std::string>& lines = lists[control];
  const int line = FindListLine(lines, prefix);
  // A negative line means no match, and the text selected before stays.
  if (line >= 0) texts[control] = lines[static_cast<size_t>(line)];
}

void TextWizardWindow::ShowPage(int step, bool visible) {
  if (visible) {
    visiblePage = step;
  } else if (visiblePage == step) {
    // Hiding a page that is not the current one changes nothing, so showing page 2 and then hiding
    // page 1 leaves 2.
    visiblePage = 0;
  }
}
