// ComponentFormView: the FormView (forms/form_view.h) over a real form of the component layer, so
// that a form's logic runs unchanged on the form or, in tests and without widgets, on a
// MemoryFormView. Controls are found by their names among the components the form owns; what a
// name means depends on the control's class:
//   - Text: a secure-input field's Value in the active code page; a memo's lines joined by CR LF;
//     any other control's window text (caption of a label or button, text of an edit or combo);
//   - Items: a combo box's or list box's items, a memo's lines, a status bar's panel texts (a
//     write sets the panels that exist); Rows: a list view's rows;
//   - Enabled: of a control, a menu item or a timer;
//   - AddLine: a memo's new last lines, red in a rich edit when highlighted;
//   - ShowStatus: the status bar of a TTemplateFrm (which also reports it to the window that
//     embeds the form), else the simple text of a status bar named "StatusBar".
// Setting a check box, a radio button or a list view's rows from the view runs none of their
// handlers, as the logic expects (form_view.h). A name of no component, or of a component whose
// class has no such property, reads as empty and takes no write.
//
// The view holds the form by reference and no state of its own: it lives no longer than the
// form. The form's logic thread (vcl/control.h).
#pragma once

#include <string>

#include "forms/form_view.h"
#include "vcl/form.h"

namespace forms {

class ComponentFormView final : public FormView {
 public:
  explicit ComponentFormView(vcl::TForm& form) : form_(form) {}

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
  std::string ActiveControl() const override;
  std::vector<std::string> Items(const std::string& control) const override;
  void SetItems(const std::string& control, const std::vector<std::string>& items) override;
  int ItemIndex(const std::string& control) const override;
  void SetItemIndex(const std::string& control, int index) override;
  void AddLine(const std::string& control, const std::string& text, bool highlight) override;
  std::vector<ListViewRow> Rows(const std::string& control) const override;
  void SetRows(const std::string& control, const std::vector<ListViewRow>& rows) override;
  void SetHeight(int pixels) override;
  void PlaceOver(const std::string& control, const std::string& reference,
                 std::optional<int> left) override;
  void Emphasise(const std::string& control) override;
  void ShowStatus(const std::string& text) override;
  void SetModalResult(int result) override;
  uint64_t Handle() const override;

  vcl::TForm& form() { return form_; }

 private:
  // The component of that name owned by the form as a T, or null.
  template <class T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(form_.FindComponent(name));
  }

  vcl::TForm& form_;
};

}  // namespace forms
