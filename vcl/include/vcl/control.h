// TControl and TWinControl: components with a widget.
//
// Each control keeps its properties itself (the texts as bytes in the active code page) and
// mirrors them into a Qt widget; what the user changes in the widget (typed text, a ticked box,
// a chosen row) comes back into the properties before the control's event fires. So the
// properties read back exactly the bytes written, and without a GUI application (no display, or
// a program that never started one) every control still works as a plain object without a
// widget: its properties are kept and its events fire only when called (Click()).
//
// Threads: a control's logic thread is the thread that made it (component.h). Its widget lives
// on the GUI thread: a property written on another thread is applied there while the writer
// waits, and what the widget reports (clicks, typing, closing) is queued to the logic thread,
// which runs it in its modal loop (TForm::ShowModal) or TApplication::ProcessMessages. So a
// dialog opened from a worker thread keeps its handlers, and the host calls they make, on that
// thread, and the GUI thread never waits for the worker.
//
// Parent and Owner are distinct: the owner destroys the control, the parent shows it. A
// control without a parent is never shown. Destroying a TWinControl destroys its child
// controls, as on Windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/component.h"
#include "vcl/cursors.h"
#include "vcl/events.h"
#include "vcl/font.h"

class QWidget;

namespace vcl {

class TWinControl;
class TPopupMenu;
namespace internal {
struct WidgetEvents;
}

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
  VCL_CLASS(TControl, TComponent)

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The window text: a label's or button's caption, an edit's text, a form's title.
  const std::string& Caption() const { return GetText(); }
  void SetCaption(std::string caption) { SetText(std::move(caption)); }
  const std::string& Text() const { return GetText(); }
  void SetText(std::string text);

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool show) { show_hint_ = show; }
  const std::string& HelpKeyword() const { return help_keyword_; }
  void SetHelpKeyword(std::string keyword) { help_keyword_ = std::move(keyword); }
  int HelpContext() const { return help_context_; }
  void SetHelpContext(int context) { help_context_ = context; }
  // The input method's name; stored only (Linux input methods follow the user's session).
  const std::string& ImeName() const { return ime_name_; }
  void SetImeName(std::string name) { ime_name_ = std::move(name); }

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  // Taking the parent's font copies it (charset included) now; writing Font clears the flag.
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool parent_font);
  // Color: the control's background; Font().Color(): its text. An explicit colour reaches the
  // widget (a background is then filled); a system colour (clBtnFace ...) keeps the theme's.
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  // The cursor shown while the pointer is over the control.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu) { popup_menu_ = menu; }

  // Fires OnClick, as a click on the control does.
  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  // The pointer came over the control's widget, or left it.
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // The widget behind the control: for the GUI thread only; null without a GUI application.
  // It carries the control's name as its object name.
  QWidget* Widget() const;

  void NameChanged() override;

 protected:
  // Called by each concrete class's constructor: runs `make` on the GUI thread to make the
  // widget, then applies the properties kept so far. Does nothing without a GUI application.
  void CreateWidget(const std::function<QWidget*()>& make);
  bool HasWidget() const { return has_widget_; }
  // Runs `apply` with the widget on the GUI thread (waiting for it) when there is a widget.
  void WithWidget(const std::function<void(QWidget&)>& apply) const;
  // Applies the window text to the widget; each class shows it its own way.
  virtual void ApplyText();
  // Runs `apply` with the widget as a W (a Qt widget class) on the GUI thread, when it is one.
  template <class W, class Fn>
  void WithWidgetAs(Fn apply) const {
    WithWidget([&](QWidget& w) {
      if (auto* typed = dynamic_cast<W*>(&w)) apply(*typed);
    });
  }
  // The window text; a memo makes it from its lines.
  virtual const std::string& GetText() const { return text_; }
  // Stores a text the user changed in the widget, without writing it back.
  void StoreTextFromWidget(std::string text) { text_ = std::move(text); }
  // The parent's client area changed or this control moved: the parent realigns.
  void RequestRealign();
  // Called on the logic thread when the widget was resized by Qt (a form resized by the user).
  virtual void WidgetResized(int width, int height);
  // Called after the window text changed through SetText.
  virtual void TextChanged();
  // Forms are shown without a parent; every other control only inside one.
  virtual bool ShowsWithoutParent() const { return false; }
  // A tab sheet's place and visibility are its tab widget's; the control follows its size.
  virtual bool PlacedByQt() const { return false; }
  // Whether a mouse click on the widget fires Click (labels, panels, images); classes whose
  // widget reports clicks itself (buttons) leave it false. Set before CreateWidget.
  bool click_from_mouse_ = false;

 private:
  friend class TWinControl;
  friend struct internal::WidgetEvents;
  bool PlaceAligned(int left, int top, int width, int height);
  void ApplyAll();
  void ApplyFont();
  void ApplyColor();
  void ApplyGeometry();
  void ApplyVisibility();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  std::string hint_;
  bool show_hint_ = true;
  std::string help_keyword_;
  int help_context_ = 0;
  std::string ime_name_;
  TFont font_;
  bool parent_font_ = true;
  bool applying_parent_font_ = false;
  TColor color_ = 0x80000000 | 15;  // clBtnFace
  TAlign align_ = TAlign::alNone;
  TPopupMenu* popup_menu_ = nullptr;
  TCursor cursor_ = crDefault;
  bool has_widget_ = false;
};

class TWinControl : public TControl {
  VCL_CLASS(TWinControl, TControl)

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;

  // Gives the control the focus; the form's focused control moves at once (its OnExit and this
  // control's OnEnter fire before it returns). A disabled or hidden control takes none.
  void SetFocus();
  bool Focused() const;
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tab_stop) { tab_stop_ = tab_stop; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  // The focus moved between the controls of the form, to this control or away from it: fire
  // OnEnter and OnExit (a data-entry edit checks itself on exit). Another window taking the
  // focus (a message box) or the form's window losing and regaining it fires neither.
  virtual void DoEnter();
  virtual void DoExit();
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

  // Places the aligned child controls: top and bottom strips first, then left and right, the
  // client-aligned ones taking what is left, each group in the order of the Controls list.
  virtual void Realign();
  // The part of the client area that aligned children fill (a group box keeps its frame and
  // title free).
  virtual void AdjustClientRect(int& left, int& top, int& right, int& bottom) const {}

  // Where the children's widgets go (the form's client area below its menu); GUI thread only.
  virtual QWidget* ClientWidget() const;

  // A key typed in the control's widget: the form sees it first when its KeyPreview is on, then
  // the control; a handler that sets the key to 0 swallows it. True when it was swallowed.
  bool DispatchKey(TKeyCode key, TShiftState shift, char character);
  // Forms answer with their KeyPreview.
  virtual bool PreviewsKeys() const { return false; }
  // A key nobody swallowed in the focused control, offered to the form (Enter for the focused
  // push button or else the default button, Escape for the cancel button); true when it was used.
  virtual bool DialogKey(TKeyCode key, TWinControl& focused) { return false; }
  // Controls that take Enter themselves (a memo) keep it from the default button.
  virtual bool WantsReturns() const { return false; }

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
  bool tab_stop_ = true;
};

}  // namespace vcl
