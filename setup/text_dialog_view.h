// A DialogView without widgets that keeps what it was told: the views of the headless installer,
// and the record that tests read. Lists keep their lines and the selected one; a control never
// told otherwise is visible and enabled. Window thread only.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/dialog_view.h"
#include "setup/main_wnd.h"

class TextDialogView : public DialogView {
 public:
  void SetControlText(int control, const std::string& text) override { texts[control] = text; }
  std::string ControlText(int control) override;
  void ShowControl(int control, bool visible) override;
  void EnableControl(int control, bool enabled) override;
  void SetCheck(int control, bool checked) override { checks[control] = checked; }
  bool IsChecked(int control) override { return checks[control]; }
  void AddListLine(int control, const std::string& line) override {
    lists[control].push_back(line);
  }
  void SelectListLine(int control, const std::string& prefix) override;
  void SetProgressRange(int control, int low, int high) override { ranges[control] = {low, high}; }
  void SetProgressPosition(int control, int position) override { positions[control] = position; }

  bool IsVisible(int control) const { return hidden.count(control) == 0; }
  bool IsEnabled(int control) const { return disabled.count(control) == 0; }
  std::string Text(int control) const;

  std::map<int, std::string> texts;
  std::set<int> hidden;
  std::set<int> disabled;
  std::map<int, bool> checks;
  std::map<int, std::vector<std::string>> lists;
  std::map<int, std::pair<int, int>> ranges;
  std::map<int, int> positions;
};

// The wizard's window without widgets: its own controls, five page views, the visible page and
// the dialog's result.
class TextWizardWindow final : public WizardWindow {
 public:
  DialogView& Controls() override { return controls; }
  DialogView& PageView(int step) override { return pages.at(static_cast<size_t>(step - 1)); }
  void ShowPage(int step, bool visible) override;
  void EndDialog(int result) override { endResult = result; }

  TextDialogView controls;
  std::array<TextDialogView, 5> pages;
  int visiblePage = 0;
  int endResult = 0;
};
