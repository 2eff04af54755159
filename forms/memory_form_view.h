// A form kept in memory: every control is made, visible and enabled, the first time it is named.
// It serves the dialogs that run without widgets (their input comes through the login dialog
// seam) and the tests, which also read what the logic did: the focus moves, the status texts and
// the modal results in order, the height and the placed and emphasised tips. A test that injects
// a fault derives from it and overrides the operation that fails.
//
// Not thread-safe: the logic's thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/form_view.h"

namespace forms {

class MemoryFormView : public FormView {
 public:
  struct Control {
    std::string text;
    bool checked = false;
    bool visible = true;
    bool enabled = true;
    int max_length = 0;
    std::vector<std::string> items;
    // Beside items: whether each line was added highlighted (AddLine).
    std::vector<bool> highlighted;
    int item_index = -1;
    std::vector<ListViewRow> rows;
    int min = 0;
    int max = 100;
    int position = 0;
    std::string placed_over;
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
  void AddLine(const std::string& control, const std::string& text, bool highlight) override;
  std::vector<ListViewRow> Rows(const std::string& control) const override;
  void SetRows(const std::string& control, const std::vector<ListViewRow>& rows) override;
  void SetRange(const std::string& control, int min, int max) override;
  int Position(const std::string& control) const override { return At(control).position; }
  void SetPosition(const std::string& control, int position) override;
  void SetHeight(int pixels) override { height_ = pixels; }
  void PlaceOver(const std::string& control, const std::string& reference,
                 std::optional<int> left) override;
  void Emphasise(const std::string& control) override;
  void ShowStatus(const std::string& text) override;
  void SetModalResult(int result) override { modal_results_.push_back(result); }
  uint64_t Handle() const override { return handle_; }

  // The state of a control (made when absent).
  Control& At(const std::string& control) { return controls_[control]; }
  const Control& At(const std::string& control) const;
  void set_handle(uint64_t handle) { handle_ = handle; }
  int height() const { return height_; }
  const std::string& status() const { return status_; }
  // Every status text shown, in order (the clearing ones included).
  const std::vector<std::string>& status_history() const { return status_history_; }
  // Every control that took the focus, in order.
  const std::vector<std::string>& focus_history() const { return focus_history_; }
  // Every modal result the logic gave the form, in order.
  const std::vector<int>& modal_results() const { return modal_results_; }

 private:
  std::map<std::string, Control> controls_;
  std::string active_;
  int height_ = 0;
  uint64_t handle_ = 0;
  std::string status_;
  std::vector<std::string> status_history_;
  std::vector<std::string> focus_history_;
  std::vector<int> modal_results_;
};

}  // namespace forms
