// What the installer's dialogs show and what the user typed, by the control numbers of their
// dialog templates: the narrow view behind which the dialogs' logic runs. A widget layer
// implements it over the dialog's controls; tests record it with a fake.
//
// Control 0 stands for the dialog itself (its caption). Check boxes, list boxes and the progress
// bar are controls like any other. Called on the window thread only.
#pragma once

#include <string>
#include <vector>

class DialogView {
 public:
  virtual ~DialogView() = default;

  virtual void SetControlText(int control, const std::string& text) = 0;
  // The text the user left in the control (an edit's or a list's text).
  virtual std::string ControlText(int control) = 0;
  virtual void ShowControl(int control, bool visible) = 0;
  virtual void EnableControl(int control, bool enabled) = 0;
  virtual void SetCheck(int control, bool checked) = 0;
  virtual bool IsChecked(int control) = 0;
  // Lists: appends a line; selects the first line that begins with the text (letter case
  // ignored), none when no line does.
  virtual void AddListLine(int control, const std::string& line) = 0;
  virtual void SelectListLine(int control, const std::string& prefix) = 0;
  // Progress bars.
  virtual void SetProgressRange(int control, int low, int high) = 0;
  virtual void SetProgressPosition(int control, int position) = 0;
};

// The dialog itself, for SetControlText (its caption).
inline constexpr int kDialogCaption = 0;

// The index of the first line that begins with the prefix, letter case ignored (an empty prefix
// matches the first line); -1 when none does. What SelectListLine selects.
int FindListLine(const std::vector<std::string>& lines, const std::string& prefix);
