// TForm: a top-level window, shown modeless (Show) or modal (ShowModal), and TFrame, a
// container placed inside a form whose own class carries its own texts.
//
// Creation and destruction: make a form with Create<TMyForm>(owner, ...) (application.h), which
// fires OnCreate once the whole object is built, and end it with Free(form), which fires
// OnDestroy while the whole object still exists. Show and ShowModal fire OnCreate first when the
// form was made with plain new.
//
// ShowModal shows the form and runs a loop until ModalResult becomes non-zero (a button with a
// ModalResult, SetModalResult, or Close, which gives mrCancel); once the program's end began (see
// Close) it returns mrCancel without asking, and without showing when it began before. Whichever
// way the result came, the form then asks OnCloseQuery and OnClose as Close does: a refusal (or
// caNone) clears the result and the loop goes on; otherwise it hides the form and returns the
// result. The form asks once control is back in its loop, after the event that set the result. On
// the GUI thread the loop is a nested Qt event loop and the form is modal over the application; on
// another thread it runs the form's queued events there while the widgets stay on the GUI thread,
// and the form is modal over that thread's other forms only (they are disabled meanwhile), as
// Windows' modal dialogs are over their thread's windows: the main window stays usable. Without
// a GUI, or when the GUI stops during the loop, it returns mrCancel without asking.
//
// Close: OnCloseQuery may refuse; then OnClose chooses what happens (caHide by default, caNone
// keeps the form open, caFree frees it once the current event is done; a modal form is never
// freed by its loop). Closing the window with its title-bar button is Close.
//
// The application's main form's close is the program's end. Once OnCloseQuery agreed, every
// open message box, dialog and modal form of every thread answers its cancel (and any opened
// later answers cancel at once, without showing: TApplication::EndModalLoops), and OnClose runs
// only when no modal loop runs on the GUI thread any more: when the close was asked inside one
// (a timer or a click served while a box was open), OnClose comes once those loops returned.
// Further closes of the main form meanwhile do nothing. An OnClose that chose caNone lets modal
// loops open again.
//
// Messages: every form has a Handle; PostMessageTo (application.h) queues a message for the
// form's logic thread, where OnMessage handles it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "qvplatform/user_interface.h"
#include "vcl/control.h"

namespace vcl {

class TMainMenu;
namespace internal {
struct WidgetEvents;
}

// The title bar's buttons, as a set of flags.
enum TBorderIcon : uint32_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint32_t;

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// A window message as a form's OnMessage sees it; the text and the record are the sender's
// (freed after the handler returns).
struct TMessage {
  uint32_t number = 0;
  int64_t argument = 0;
  std::string_view text{};
  platform::PostedRecord* record = nullptr;
};
using TMessageEvent = std::function<int64_t(TObject* sender, const TMessage& message)>;

class TForm : public TWinControl {
  VCL_CLASS(TForm, TWinControl)

 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  TBorderIcons BorderIcons() const { return border_icons_; }
  void SetBorderIcons(TBorderIcons icons);
  // Stored only: Qt scales by the screen's own setting.
  bool Scaled() const { return scaled_; }
  void SetScaled(bool scaled) { scaled_ = scaled; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool preview) { key_preview_ = preview; }

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  // The control that has the focus in the form, or last had it while another window has it; set
  // before the control it left fires OnExit, as on Windows. Null while a control without a window
  // of its own (a speed button) or the form itself has it.
  TWinControl* ActiveControl() const;
  void SetActiveControl(TWinControl* control);

  // Minimised, maximised or normal. Setting it changes a shown window at once and a hidden one
  // when it shows; OnWindowStateChange fires only when the desktop or the user changed it (a
  // window restored from the task bar).
  TWindowState WindowState() const { return window_state_; }
  void SetWindowState(TWindowState state);

  // The window's opacity while AlphaBlend is on: AlphaBlendValue 0 (transparent) to 255 (opaque).
  // A desktop without a compositor shows the window opaque.
  bool AlphaBlend() const { return alpha_blend_; }
  void SetAlphaBlend(bool blend);
  uint8_t AlphaBlendValue() const { return alpha_blend_value_; }
  void SetAlphaBlendValue(uint8_t value);

  // Showing fires OnShow, hiding OnHide.
  void SetVisible(bool visible) override;
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modal_result_; }
  // A non-zero result ends the modal loop.
  void SetModalResult(TModalResult result);
  void Close();
  // Asks OnCloseQuery; true when the form may close.
  bool CloseQuery();

  // An id of the window, unique in the process and never reused; 0 is no window.
  uint64_t Handle() const { return handle_; }

  // The window this one stays above while shown (its transient parent on the desktop, which
  // keeps it over that window when the user brings that one to the front), by its Handle: a
  // form of any thread, such as the main window for a dialog of a worker thread. A handle of no
  // form names the application's main form. Applies from the next showing. Without one the
  // window stacks as the desktop places it.
  void SetPopupParent(uint64_t handle) { popup_parent_ = handle; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TMessageEvent OnMessage;
  TNotifyEvent OnWindowStateChange;

  void AfterConstruction() override;
  void BeforeDestruction() override;

  QWidget* ClientWidget() const override;

 protected:
  void ApplyText() override;
  bool ShowsWithoutParent() const override { return Parent() == nullptr; }
  bool PreviewsKeys() const override { return key_preview_; }
  bool DialogKey(TKeyCode key, TWinControl& focused) override;

 private:
  friend struct FormAccess;
  friend class TWinControl;
  friend struct internal::WidgetEvents;
  void ApplyBorderStyle();
  void ApplyWindowState();
  void ApplyAlphaBlend();
  void WindowStateByDesktop(TWindowState state);
  void Center();
  void ApplyPopupParent();
  void EndModalLoop();
  // Asks OnCloseQuery, then OnClose, for a modal form whose result is set; true when it may end.
  bool CloseModal();
  // Close's part after OnCloseQuery agreed: OnClose and what it chose.
  void EndClose();
  // Runs EndClose on the GUI thread once no modal loop runs there any more.
  void CloseWhenLoopsReturned();
  // The focus moved to a control of the form (itself for none), told by the widgets or by the
  // control's SetFocus: the control it left fires OnExit and the one it reached OnEnter, unless
  // OnExit moved the focus on. `request` is the number of the last focus request made when the
  // move was seen (focus_moves.cpp): a move seen before a later SetFocus of this form is stale.
  void FocusMovedTo(TControl* control, uint64_t request);
  // A SetFocus of this thread gave the control the focus as request number `request`.
  void FocusRequested(TWinControl& control, uint64_t request);

  TBorderStyle border_style_ = TBorderStyle::bsSizeable;
  TBorderIcons border_icons_ = biSystemMenu | biMinimize | biMaximize;
  bool scaled_ = true;
  TPosition position_ = TPosition::poDesigned;
  bool key_preview_ = false;
  TWindowState window_state_ = TWindowState::wsNormal;
  bool alpha_blend_ = false;
  uint8_t alpha_blend_value_ = 255;
  TMainMenu* menu_ = nullptr;
  std::shared_ptr<internal::ComponentLink> active_control_;
  // The control whose OnEnter fired last and whose OnExit has not (Windows' focused control).
  std::shared_ptr<internal::ComponentLink> focused_control_;
  uint64_t focus_request_ = 0;  // the number of the last focus request of this form's thread
  uint64_t focus_moves_ = 0;    // moves begun, so that a move sees one its OnExit made
  bool modal_ = false;
  TModalResult modal_result_ = mrNone;
  bool created_ = false;
  bool destroying_ = false;
  bool closing_ = false;  // the main form's close is under way (or waits for the modal loops)
  uint64_t handle_ = 0;
  std::optional<uint64_t> popup_parent_;
  int menu_bar_height_ = 0;
  void* modal_loop_ = nullptr;  // the running QEventLoop on the GUI thread
};

class TFrame : public TWinControl {
  VCL_CLASS(TFrame, TWinControl)

 public:
  explicit TFrame(TComponent* owner);
};

}  // namespace vcl
