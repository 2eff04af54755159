// What a form's logic sees of its form: the published controls, reached by their names
// ("LgnNamCbx", "edPwd" ...), and the few properties of the form itself. One interface for every
// form of the manager and the base module (forms/README.md):
//   - ComponentFormView (forms/vcl_forms/) is the view over a real form of the component layer;
//   - MemoryFormView keeps the same state in memory, for the dialogs that run without widgets
//     (their input comes through the login dialog seam) and for the logic's tests.
// This header and MemoryFormView link no widget library: the base module and QVSDK use them.
//
// Texts are 8-bit text of the active code page: Text of an edit, the edit text of a combo box,
// the caption of a label or a button, the lines of a memo joined by CR LF, the Value of a
// secure-input field converted to the active code page. Lists are the items of a combo box or a
// list box, the lines of a memo or the rows of a list view. On a real form a name that no
// control has reads as empty (false, -1) and takes no write; the memory view makes each control
// the first time it is named.
// The form's own name reaches its caption (Text, SetText), for the forms whose logic titles them.
//
// No state of its own; the thread that runs the form's logic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace forms {

// The modal results a logic gives its form, numbered as the component layer's (mrOk ...).
inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;
inline constexpr int kModalAbort = 3;

// One row of a list view: a caption, its sub-items and whether the row is selected.
struct ListViewRow {
  std::string caption;
  std::vector<std::string> sub_items;
  bool selected = false;
};

class FormView {
 public:
  FormView() = default;
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;
  virtual ~FormView() = default;

  virtual std::string Text(const std::string& control) const = 0;
  virtual void SetText(const std::string& control, const std::string& text) = 0;
  // Check boxes and radio buttons. Setting the state from code runs no handler: the logic runs
  // the click handler itself where a user's click would have run it.
  virtual bool Checked(const std::string& control) const = 0;
  virtual void SetChecked(const std::string& control, bool checked) = 0;
  virtual bool Visible(const std::string& control) const = 0;
  virtual void SetVisible(const std::string& control, bool visible) = 0;
  // Controls, menu items and timers.
  virtual bool Enabled(const std::string& control) const = 0;
  virtual void SetEnabled(const std::string& control, bool enabled) = 0;
  virtual void SetMaxLength(const std::string& control, int length) = 0;
  virtual void SetFocus(const std::string& control) = 0;
  // The name of the control that has the focus; empty when none of the named ones has it.
  virtual std::string ActiveControl() const = 0;

  // Combo box and list box items, memo lines, the texts of a status bar's panels.
  virtual std::vector<std::string> Items(const std::string& control) const = 0;
  virtual void SetItems(const std::string& control, const std::vector<std::string>& items) = 0;
  // -1 for no selection.
  virtual int ItemIndex(const std::string& control) const = 0;
  virtual void SetItemIndex(const std::string& control, int index) = 0;
  // Appends text to a memo or rich edit as its last line (several when it holds line breaks);
  // a highlighted text shows in red.
  virtual void AddLine(const std::string& control, const std::string& text, bool highlight) = 0;
  // List view rows (replaces all rows in one update, their selection included).
  virtual std::vector<ListViewRow> Rows(const std::string& control) const = 0;
  virtual void SetRows(const std::string& control, const std::vector<ListViewRow>& rows) = 0;
  // Progress bars and the other range controls: the range, and the position, held within it.
  virtual void SetRange(const std::string& control, int min, int max) = 0;
  virtual int Position(const std::string& control) const = 0;
  virtual void SetPosition(const std::string& control, int position) = 0;

  // The form's height in pixels.
  virtual void SetHeight(int pixels) = 0;
  // Moves control to the top of reference, and to left when given (else to reference's left).
  virtual void PlaceOver(const std::string& control, const std::string& reference,
                         std::optional<int> left) = 0;
  // The font of a tip: the active caption's colour, bold and no other style.
  virtual void Emphasise(const std::string& control) = 0;
  // The status bar's text, already localised; empty clears it.
  virtual void ShowStatus(const std::string& text) = 0;
  // Ends the form's modal showing with result (kModalOk, kModalCancel); kModalNone keeps it open.
  virtual void SetModalResult(int result) = 0;
  // The form's window handle, the owner of the dialogs it opens; 0 for none.
  virtual uint64_t Handle() const = 0;
};

}  // namespace forms
