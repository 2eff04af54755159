// The layout check of a form on the screen, as assertions: every text it shows fits its control
// (no cut text), no two visible sibling controls overlap (unless the form places them so), every
// character shown is in a font of the desktop (no empty boxes), the whole window, its frame
// included, lies on a 1280 x 800 screen, and the frames the caller names in a drawn picture are
// whole (a text drawn across a frame breaks its border). Texts are read from the widgets as Qt
// shows them: labels, buttons, group box titles, list view column titles and rows, status bar
// panels and menu entries.
//
// Threads: the GUI thread.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace ui_test {

// A rectangle drawn with a one-pixel border in a picture (a label showing a pixmap, by the
// label's name), in the picture's pixels; right and bottom lie just outside the border.
struct PictureFrame {
  std::string picture;
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct LayoutRules {
  // Pairs of sibling control names whose overlap the form intends.
  std::set<std::pair<std::string, std::string>> allowed_overlaps;
  // Frames of drawn pictures whose border must be whole.
  std::vector<PictureFrame> picture_frames;
};

// The problems found, one line each; empty when the form passes.
std::vector<std::string> LayoutProblems(QWidget& window, const LayoutRules& rules = {});

}  // namespace ui_test
