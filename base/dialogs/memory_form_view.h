// A form kept in memory: every control is made, visible and enabled, the first time it is named.
// It serves the dialogs that run without widgets (their input comes through the login dialog
// seam) and the tests, which also read what the logic did: the focus moves and the status texts
// in order, the height and the placed and emphasised tips.
//
// Not thread-safe: the dialog's thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/dialogs/form_view.h"

namespace base {

class MemoryFormView final : public FormView {
 public:
  struct Control {
    std::string text;
    bool checked = false;
    bool visible = true;
    bool enabled = true;
    int maxLength = 0;
    std::vector<std::string> items;
    int itemIndex = -1;
    std::vector<ListViewRow> rows;
    std::string placedOver;
    std::optional<int> left;
    bool emphasised = false;
  };

  std::string Text(const std::string& control) const override;
  void SetText(const std::string& control, const std::string& text) override;
  bool Checked(const std::string& control) const override;
  void SetChecked(const std::string& control, bool checked) override;
  bool Visible(const std::string& control) const override;
  void SetVisible(const std::string& control, bool visible) override;
  bool Enabled(const std::string& control) const override;
  void SetEnabled(const std::string& control, bool enabled) override;
  void SetMaxLength(const std::string& control, int length) override;
  void SetFocus(const std::string& control) override;
  std::string ActiveControl() const override { return active_; }
  std::vector<std::string> Items(const std::string& control) const override;
  void SetItems(const std::string& control, const std::vector<std::string>& items) override;
  int ItemIndex(const std::string& control) const override;
  void SetItemIndex(const std::string& control, int index) override;
  std::vector<ListViewRow> Rows(const std::string& control) const override;
  void SetRows(const std::string& control, const std::vector<ListViewRow>& rows) override;
  void SetHeight(int pixels) override { height_ = pixels; }
  void PlaceOver(const std::string& control, const std::string& reference,
                 std::optional<int> left) override;
  void Emphasise(const std::string& control) override;
  void ShowStatus(const std::string& text) override;

  // The state of a control (made when absent).
  Control& At(const std::string& control) { return controls_[control]; }
  const Control& At(const std::string& control) const;
  int height() const { return height_; }
  const std::string& status() const { return status_; }
  // Every status text shown, in order (the clearing ones included).
  const std::vector<std::string>& statusHistory() const { return statusHistory_; }
  // Every control that took the focus, in order.
  const std::vector<std::string>& focusHistory() const { return focusHistory_; }

 private:
  std::map<std::string, Control> controls_;
  std::string active_;
  int height_ = 0;
  std::string status_;
  std::vector<std::string> statusHistory_;
  std::vector<std::string> focusHistory_;
};

}  // namespace base
