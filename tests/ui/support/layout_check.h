// The layout check of a form on the screen, as assertions: every text it shows fits its control
// (no cut text), no two visible sibling controls overlap (unless the form places them so), every
// character shown is in a font of the desktop (no empty boxes), and the whole window fits a
// 1280 x 800 screen. Texts are read from the widgets as Qt shows them: labels, buttons, group
// box titles, list view column titles and rows, status bar panels and menu entries.
//
// Threads: the GUI thread.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace ui_test {

struct LayoutRules {
  // Pairs of sibling control names whose overlap the form intends.
  std::set<std::pair<std::string, std::string>> allowed_overlaps;
};

// The problems found, one line each; empty when the form passes.
std::vector<std::string> LayoutProblems(QWidget& window, const LayoutRules& rules = {});

}  // namespace ui_test
