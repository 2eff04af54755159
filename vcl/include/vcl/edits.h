// The edits: one-line edits (TEdit and the control library's data-entry TQVEdit, with its own
// checks), the labelled edit, the secure-input edit, memos and rich edits.
#pragma once

#include <cstdint>
#include <string>

#include "vcl/control.h"
#include "vcl/strings.h"

namespace vcl {

class TCustomEdit : public TWinControl {
  VCL_CLASS(TCustomEdit, TWinControl)

 public:
  explicit TCustomEdit(TComponent* owner);
  // 0: no limit. A longer text written by the program is kept whole, as in the original.
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int length);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only);
  // '\0' shows the text; any other character hides it.
  char PasswordChar() const { return password_char_; }
  void SetPasswordChar(char character);
  void SelectAll();

  // Fires after the text changed, by the user or by the program.
  TNotifyEvent OnChange;

 protected:
  struct NoWidget {};
  TCustomEdit(TComponent* owner, NoWidget) : TWinControl(owner) {}
  void ApplyText() override;
  void TextChanged() override;
  // The user changed the widget's text.
  void TextEditedByUser(std::string text);
  virtual void ApplyEditOptions();

 private:
  friend struct EditAccess;
  int max_length_ = 0;
  bool read_only_ = false;
  char password_char_ = 0;
};
VCL_WRAPPER(TEdit, TCustomEdit);

enum class TTextType { ttAll, ttAllDigit };

// The control library's data-entry edit. Its own checks (Validate): an empty text when
// CanBeEmpty is off, and with TextType ttAllDigit any character but a digit (the widget also
// refuses to take one). A failed check puts the focus back and shows the reason in a balloon tip
// through the platform's user interface, naming the control by CtrlName (else Name). With
// CheckWhenExit on, leaving the control runs the check.
class TQVEdit : public TEdit {
  VCL_CLASS(TQVEdit, TEdit)

 public:
  explicit TQVEdit(TComponent* owner);
  TTextType TextType() const { return text_type_; }
  void SetTextType(TTextType type);
  bool CanBeEmpty() const { return can_be_empty_; }
  void SetCanBeEmpty(bool can_be_empty) { can_be_empty_ = can_be_empty; }
  bool CheckWhenExit() const { return check_when_exit_; }
  void SetCheckWhenExit(bool check) { check_when_exit_ = check; }
  const std::string& CtrlName() const { return ctrl_name_; }
  void SetCtrlName(std::string name) { ctrl_name_ = std::move(name); }

  // The failed check's message (an id with the display name), or empty when the text passes.
  std::string CheckText() const;
  // Runs the check; on failure focuses the control and shows the balloon. True when it passed.
  bool Validate();
  void DoExit() override;

 protected:
  void ApplyEditOptions() override;

 private:
  TTextType text_type_ = TTextType::ttAll;
  bool can_be_empty_ = true;
  bool check_when_exit_ = true;
  std::string ctrl_name_;
};
VCL_WRAPPER(TQVListEdit, TQVEdit);

// An edit with its label above it; EditLabel's caption is the label's text.
class TLabeledEdit : public TCustomEdit {
  VCL_CLASS(TLabeledEdit, TCustomEdit)

 public:
  explicit TLabeledEdit(TComponent* owner);
  const std::string& LabelCaption() const { return label_caption_; }
  void SetLabelCaption(std::string caption);

 private:
  std::string label_caption_;
};
VCL_WRAPPER(TQVLabeledEdit, TLabeledEdit);

// The secure-input edit: the typed secret is Value (UTF-16), never the window text; it stays in
// the widget (or, without one, in this object) and is wiped when replaced or destroyed.
class TQVGuardEdit : public TWinControl {
  VCL_CLASS(TQVGuardEdit, TWinControl)

 public:
  explicit TQVGuardEdit(TComponent* owner);
  ~TQVGuardEdit() override;
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int length);
  std::u16string Value() const;
  void SetValue(const std::u16string& value);

 private:
  int max_length_ = 0;
  std::u16string value_;  // only without a widget
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit. Text is its lines joined by CR LF; Lines changes show at once (one
// repaint for a BeginUpdate/EndUpdate bracket).
class TCustomMemo : public TCustomEdit, protected TStrings::Observer {
  VCL_CLASS(TCustomMemo, TCustomEdit)

 public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;
  TStrings& Lines() { return lines_; }
  const TStrings& Lines() const { return lines_; }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool wrap);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle style);
  bool WantsReturns() const override { return true; }

 protected:
  struct RichWidget {};
  TCustomMemo(TComponent* owner, RichWidget);
  const std::string& GetText() const override;
  void ApplyText() override {}
  void TextChanged() override;
  void ApplyEditOptions() override;
  void StringsChanged(TStrings::ChangeKind kind, int index) override;
  // Shows a change of the lines in the widget (GUI thread).
  virtual void ShowLines(TStrings::ChangeKind kind, int index);
  void LinesEditedByUser(std::string text);

 private:
  friend struct EditAccess;
  void Init();
  TStrings lines_;
  bool word_wrap_ = true;
  TScrollStyle scroll_bars_ = TScrollStyle::ssNone;
  bool from_widget_ = false;
  mutable bool text_stale_ = false;
  mutable std::string joined_;
};
VCL_WRAPPER(TMemo, TCustomMemo);
VCL_WRAPPER(TQVMemo, TMemo);

enum class TLanguageType { ltAnsi = 0, ltGB = 1, ltBIG5 = 2 };

// A rich edit: a memo whose text can be coloured. SelStart and SelLength count characters, a
// line end counting one; SetSelColor colours the selected characters. Lines added at the end
// keep the colours of the lines before them; any other change of Lines shows them anew, plain.
class TRichEdit : public TCustomMemo {
  VCL_CLASS(TRichEdit, TCustomMemo)

 public:
  explicit TRichEdit(TComponent* owner);
  int SelStart() const { return sel_start_; }
  void SetSelStart(int start) { sel_start_ = start; }
  int SelLength() const { return sel_length_; }
  void SetSelLength(int length) { sel_length_ = length; }
  void SetSelColor(TColor color);
  // The colour of the character at that position (clWindowText where none was set).
  TColor ColorAt(int position) const;

 protected:
  void ShowLines(TStrings::ChangeKind kind, int index) override;

 private:
  int sel_start_ = 0;
  int sel_length_ = 0;
};

class TQVRichEdit : public TRichEdit {
  VCL_CLASS(TQVRichEdit, TRichEdit)

 public:
  explicit TQVRichEdit(TComponent* owner) : TRichEdit(owner) {}
  // Stored only: the text's language for the control library's conversions.
  TLanguageType Language() const { return language_; }
  void SetLanguage(TLanguageType language) { language_ = language; }
  const std::string& CtrlName() const { return ctrl_name_; }
  void SetCtrlName(std::string name) { ctrl_name_ = std::move(name); }
  bool CheckWhenExit() const { return check_when_exit_; }
  void SetCheckWhenExit(bool check) { check_when_exit_ = check; }

 private:
  TLanguageType language_ = TLanguageType::ltGB;
  std::string ctrl_name_;
  bool check_when_exit_ = true;
};

}  // namespace vcl
