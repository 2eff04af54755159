#include "vcl/form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <vector>

#include "component_link.h"
#include "modal_loops.h"
#include "qt_text.h"
#include "vcl/application.h"
#include "vcl/menus.h"
#include "vcl/std_controls.h"
#include "window_hold.h"
#include "window_registry.h"

namespace vcl {

struct FormAccess {
  static void WindowStateByDesktop(TForm& form, TWindowState state) {
    form.WindowStateByDesktop(state);
  }
};

namespace {

TWindowState StateOf(Qt::WindowStates states) {
  if (states & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (states & Qt::WindowMaximized) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

// The window of a form: a menu bar on top (when the form has a menu) and the client area.
class FormWidget final : public QWidget {
 public:
  explicit FormWidget(std::shared_ptr<internal::ComponentLink> link) : link_(std::move(link)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new QWidget(this);
    layout->addWidget(client_, 1);
  }
  QWidget* Client() const { return client_; }

  // A form of another thread that shows while the program's windows are hidden behind a lock
  // waits for the unlock (window_hold.h).
  void setVisible(bool visible) override {
    if (!internal::HoldTakesVisibility(*this, visible, link_->logic_queue != nullptr)) {
      QWidget::setVisible(visible);
    }
  }

 protected:
  // The title-bar button asks the form to close; the form decides.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    internal::ToLogic<TForm>(link_, [](TForm& form) { form.Close(); });
  }

  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const TWindowState state = StateOf(windowState());
    internal::ToLogic<TForm>(
        link_, [state](TForm& form) { FormAccess::WindowStateByDesktop(form, state); });
  }

 private:
  std::shared_ptr<internal::ComponentLink> link_;
  QWidget* client_;
};

constexpr auto kModalWait = std::chrono::milliseconds(200);
// How often a main form whose close waits for the modal loops below it looks again.
constexpr auto kCloseRetry = std::chrono::milliseconds(20);

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner), handle_(internal::RegisterWindow(Link())) {
  TControl::SetVisible(false);
  SetBounds(0, 0, 320, 240);
  CreateWidget([link = Link()] { return new FormWidget(link); });
  ApplyBorderStyle();
}

TForm::~TForm() {
  internal::UnregisterWindow(handle_);
  if (Application().MainForm() == this) Application().SetMainForm(nullptr);
}

void TForm::AfterConstruction() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TForm::BeforeDestruction() {
  if (destroying_) return;
  destroying_ = true;
  if (OnDestroy) OnDestroy(this);
}

QWidget* TForm::ClientWidget() const {
  auto* form = dynamic_cast<FormWidget*>(Widget());
  return form ? form->Client() : nullptr;
}

void TForm::ApplyText() {
  WithWidget([this](QWidget& w) { w.setWindowTitle(internal::ToQString(Text())); });
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == border_style_) return;
  border_style_ = style;
  ApplyBorderStyle();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  border_icons_ = icons;
  ApplyBorderStyle();
}

void TForm::ApplyBorderStyle() {
  const bool sizeable =
      border_style_ == TBorderStyle::bsSizeable || border_style_ == TBorderStyle::bsSizeToolWin;
  const TBorderStyle style = border_style_;
  const TBorderIcons icons = border_icons_;
  const int width = Width(), height = Height();
  WithWidget([=](QWidget& w) {
    Qt::WindowFlags flags = Qt::Window;
    if (style == TBorderStyle::bsDialog) flags = Qt::Dialog;
    if (style == TBorderStyle::bsToolWindow || style == TBorderStyle::bsSizeToolWin)
      flags = Qt::Tool;
    // A form without a border has no caption and no buttons either: Qt drops the frameless hint
    // from a window that asks for a minimise or maximise button.
    if (style == TBorderStyle::bsNone) flags |= Qt::FramelessWindowHint;
    if (style != TBorderStyle::bsNone) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const TBorderIcons shown = style == TBorderStyle::bsNone ? 0 : icons;
    if (shown & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // As in the original, a dialog border shows no minimise or maximise button.
    const bool dialog = style == TBorderStyle::bsDialog;
    if ((shown & biMinimize) && !dialog) flags |= Qt::WindowMinimizeButtonHint;
    if ((shown & biMaximize) && !dialog) flags |= Qt::WindowMaximizeButtonHint;
    if (shown & biHelp) flags |= Qt::WindowContextHelpButtonHint;
    const bool visible = w.isVisible();
    w.setWindowFlags(flags);
    w.setProperty("vclFixedSize", !sizeable);
    if (sizeable) {
      w.setMinimumSize(0, 0);
      w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      w.resize(width, height);
    } else {
      w.setFixedSize(width, height);
    }
    if (visible) w.show();
  });
}

int TForm::ClientWidth() const { return Width(); }

int TForm::ClientHeight() const { return std::max(0, Height() - menu_bar_height_); }

void TForm::SetClientWidth(int width) { SetWidth(width); }

void TForm::SetClientHeight(int height) { SetHeight(height + menu_bar_height_); }

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  int bar_height = 0;
  WithWidget([&](QWidget& w) {
    auto* layout = static_cast<QVBoxLayout*>(w.layout());
    if (layout->menuBar()) {
      delete layout->menuBar();
      layout->setMenuBar(nullptr);
    }
    if (menu) {
      auto* bar = new QMenuBar(&w);
      layout->setMenuBar(bar);
      internal::SetMenuBarOf(*menu, bar);
      bar_height = bar->sizeHint().height();
    }
  });
  menu_bar_height_ = bar_height;
  Realign();
}

void TForm::SetAlphaBlend(bool blend) {
  alpha_blend_ = blend;
  ApplyAlphaBlend();
}

void TForm::SetAlphaBlendValue(uint8_t value) {
  alpha_blend_value_ = value;
  ApplyAlphaBlend();
}

void TForm::ApplyAlphaBlend() {
  const double opacity = alpha_blend_ ? alpha_blend_value_ / 255.0 : 1.0;
  WithWidget([opacity](QWidget& w) { w.setWindowOpacity(opacity); });
}

void TForm::SetWindowState(TWindowState state) {
  window_state_ = state;
  ApplyWindowState();
}

void TForm::ApplyWindowState() {
  const TWindowState state = window_state_;
  WithWidget([state](QWidget& w) {
    Qt::WindowStates states = w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == TWindowState::wsMinimized) states |= Qt::WindowMinimized;
    if (state == TWindowState::wsMaximized) states |= Qt::WindowMaximized;
    // A form without a sizing border still fills the desktop when maximised, as on Windows (only
    // the user cannot size it); the window manager maximises no window of a fixed size, so the
    // size is fixed again when the form is back to normal.
    const bool fixed = w.property("vclFixedSize").toBool();
    const QSize normal = w.isMaximized() ? w.normalGeometry().size() : w.size();
    if (fixed && state == TWindowState::wsMaximized) {
      w.setMinimumSize(0, 0);
      w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    w.setWindowState(states);
    if (fixed && state != TWindowState::wsMaximized && normal.isValid()) w.setFixedSize(normal);
  });
}

void TForm::WindowStateByDesktop(TWindowState state) {
  if (state == window_state_) return;
  window_state_ = state;
  if (OnWindowStateChange) OnWindowStateChange(this);
}

void TForm::SetActiveControl(TWinControl* control) {
  active_control_ = control != nullptr ? control->Link() : nullptr;
  if (control && Visible()) control->SetFocus();
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    AfterConstruction();
    Center();
    ApplyPopupParent();
  }
  TControl::SetVisible(visible);
  if (visible) {
    WithWidget([](QWidget& w) {
      if (QGuiApplication::platformName() != "offscreen") w.raise();  // it has no stacking
      w.activateWindow();
    });
    if (TWinControl* active = ActiveControl()) active->SetFocus();
    if (OnShow) OnShow(this);
  } else if (OnHide) {
    OnHide(this);
  }
}

void TForm::Center() {
  int width = Screen().DesktopWidth(), height = Screen().DesktopHeight(), left = 0, top = 0;
  switch (position_) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
      break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
      const auto* around = position_ == TPosition::poOwnerFormCenter
                               ? dynamic_cast<const TForm*>(Owner())
                               : Application().MainForm();
      if (around && around != this) {
        left = around->Left();
        top = around->Top();
        width = around->Width();
        height = around->Height();
      }
      break;
    }
    default:
      return;
  }
  SetBounds(left + (width - Width()) / 2, top + (height - Height()) / 2, Width(), Height());
}

void TForm::ApplyPopupParent() {
  if (!popup_parent_) return;
  std::shared_ptr<internal::ComponentLink> above = internal::FindWindow(*popup_parent_);
  if (above == nullptr) above = internal::FindWindow(MainFormHandle());
  if (above == nullptr) return;
  WithWidget([&above](QWidget& w) {
    auto* parent = qobject_cast<QWidget*>(above->object.data());
    // A window never shown has no native window to stay above.
    if (parent == nullptr || parent == &w || parent->windowHandle() == nullptr) return;
    // Set before the window maps, so that the desktop reads it when the window appears.
    if (w.windowHandle() == nullptr) w.winId();
    if (w.windowHandle() != nullptr) w.windowHandle()->setTransientParent(parent->windowHandle());
  });
}

namespace {

// The other shown, enabled forms of the calling thread (not the GUI thread), disabled while a
// form of it is modal, as a modal dialog of Windows disables the windows of its own thread only:
// a dialog of a worker thread leaves the main window and the other threads' dialogs usable.
std::vector<uint64_t> DisableOtherWindowsOfThread(const TForm& modal) {
  std::vector<uint64_t> disabled;
  const auto queue = internal::CurrentThreadQueue();
  for (const auto& link : internal::AllWindows()) {
    if (link->logic_queue != queue) continue;  // a component is read on its own thread only
    auto* form = dynamic_cast<TForm*>(link->component);
    if (form == nullptr || form == &modal) continue;
    if (!form->Visible() || !form->Enabled()) continue;
    form->SetEnabled(false);
    disabled.push_back(form->Handle());
  }
  return disabled;
}

void EnableWindows(const std::vector<uint64_t>& handles) {
  for (const uint64_t handle : handles) {
    const auto link = internal::FindWindow(handle);
    if (auto* form = link ? dynamic_cast<TForm*>(link->component) : nullptr) form->SetEnabled(true);
  }
}

}  // namespace

TModalResult TForm::ShowModal() {
  if (modal_) throw EVclError("Cannot make a visible window modal");
  if (!HasWidget()) return mrCancel;
  // The program's end answers a modal form with cancel before it shows.
  if (internal::ModalLoopsEnded()) return mrCancel;
  if (Visible()) SetVisible(false);
  modal_result_ = mrNone;
  modal_ = true;
  const bool gui_thread = internal::OnGuiThread();
  const std::vector<uint64_t> disabled =
      gui_thread ? std::vector<uint64_t>() : DisableOtherWindowsOfThread(*this);
  WithWidget([gui_thread](QWidget& w) {
    w.setWindowModality(gui_thread ? Qt::ApplicationModal : Qt::NonModal);
  });
  SetVisible(true);
  // Every way out (a button's ModalResult, SetModalResult, the window's close) sets a result;
  // the form then asks OnCloseQuery and OnClose, and a refusal keeps it open.
  if (gui_thread) {
    QEventLoop loop;
    modal_loop_ = &loop;
    const internal::ModalLoopScope open([this] {
      modal_result_ = mrCancel;
      EndModalLoop();
    });
    while (true) {
      if (modal_result_ == mrNone) loop.exec();
      if (modal_result_ == mrNone || internal::ModalLoopsEnded() || CloseModal()) break;
      modal_result_ = mrNone;
    }
    modal_loop_ = nullptr;
  } else {
    const auto queue = internal::CurrentThreadQueue();
    const auto open = [] { return internal::GuiAvailable() && !internal::ModalLoopsEnded(); };
    while (true) {
      while (modal_result_ == mrNone && open()) queue->RunPending(kModalWait);
      if (modal_result_ == mrNone || !open() || CloseModal()) break;
      modal_result_ = mrNone;
    }
  }
  // The program's end closes it without asking, with the cancel answer.
  if (modal_result_ == mrNone || internal::ModalLoopsEnded()) modal_result_ = mrCancel;
  modal_ = false;
  SetVisible(false);
  WithWidget([](QWidget& w) { w.setWindowModality(Qt::NonModal); });
  EnableWindows(disabled);
  return modal_result_;
}

void TForm::SetModalResult(TModalResult result) {
  modal_result_ = result;
  if (modal_ && result != mrNone) EndModalLoop();
}

void TForm::EndModalLoop() {
  if (modal_loop_) static_cast<QEventLoop*>(modal_loop_)->quit();
}

bool TForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

bool TForm::CloseModal() {
  if (!CloseQuery()) return false;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  return action != TCloseAction::caNone;
}

void TForm::Close() {
  // A modal form's loop asks OnCloseQuery and OnClose once the result is set.
  if (modal_) {
    if (modal_result_ == mrNone) SetModalResult(mrCancel);
    return;
  }
  const bool main_form = Application().MainForm() == this;
  if (main_form && closing_) return;  // under way, or waiting for the modal loops
  if (!CloseQuery()) return;
  if (main_form) {
    // The program's end: the open boxes, dialogs and modal forms answer cancel first, and the
    // close runs once the GUI thread's loops below this event have returned, never inside one
    // (a thread that waits for such a box to return would wait for the end, and the end for it).
    closing_ = true;
    internal::EndModalLoops();
    if (internal::GuiModalDepth() > 0) {
      CloseWhenLoopsReturned();
      return;
    }
  }
  EndClose();
}

void TForm::CloseWhenLoopsReturned() {
  QTimer::singleShot(kCloseRetry, [link = Link()] {
    auto retry = [](TForm& form) {
      if (internal::GuiModalDepth() > 0) {
        form.CloseWhenLoopsReturned();
      } else {
        form.EndClose();
      }
    };
    internal::RunAs<TForm>(*link, "main form's close", retry);
  });
}

void TForm::EndClose() {
  const bool main_form = Application().MainForm() == this;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) {
    if (main_form) {
      closing_ = false;
      internal::AllowModalLoops();
    }
    return;
  }
  if (main_form) Application().Terminate();
  if (action == TCloseAction::caMinimize) {
    WithWidget([](QWidget& w) { w.showMinimized(); });
    return;
  }
  SetVisible(false);
  if (action == TCloseAction::caFree) {
    internal::PostToLogic<TForm>(Link(), [](TForm& form) { Free(&form); });
  }
}

namespace {
// The enabled, visible button of the form that answers Enter (Default) or Escape (Cancel).
TButton* DialogButtonIn(const TWinControl& container, TKeyCode key) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* control = container.Controls(i);
    if (!control->Visible() || !control->Enabled()) continue;
    if (auto* button = dynamic_cast<TButton*>(control)) {
      if (key == kVkReturn ? button->Default() : button->Cancel()) return button;
    }
    if (auto* inner = dynamic_cast<TWinControl*>(control)) {
      if (TButton* found = DialogButtonIn(*inner, key)) return found;
    }
  }
  return nullptr;
}
}  // namespace

bool TForm::DialogKey(TKeyCode key, TWinControl& focused) {
  // A push button with the focus is the one Enter clicks, as on Windows, where the focused
  // button is the dialog's default while it has the focus: Enter on Cancel cancels.
  TButton* button = key == kVkReturn ? dynamic_cast<TButton*>(&focused) : nullptr;
  if (button == nullptr) button = DialogButtonIn(*this, key);
  if (button) button->Click();
  return button != nullptr;
}

TFrame::TFrame(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 320, 240);
  CreateWidget([] { return new QWidget; });
}

}  // namespace vcl
