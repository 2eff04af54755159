// The design of a base-module dialog's form as data: its class name (the name its texts are
// stored under in the form-text resources of "QVBase"), its size, and its controls in tab order,
// each with its class, name, design text, place, the handlers its events run and the few
// design-time properties the dialogs rely on. The texts shown are rows of resource.vcl, which
// the form base puts in place of the design texts; the logic sets the rest.
//
// Data only; read on any thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/control.h"
#include "vcl/events.h"

namespace base_forms {

enum class ControlKind {
  kLabel,
  kEdit,
  kGuardEdit,
  kComboBoxEx,
  kMemo,
  kListView,
  kCheckBox,
  kRadioButton,
  kGroupBox,
  kBevel,
  kPanel,
  kImage,
  kButton,
  kBitBtn,
  kSpeedButton,
  kPageControl,
  kTabSheet,
};

struct ControlDesign {
  ControlKind kind = ControlKind::kLabel;
  const char* name = "";
  // The design's text (simplified Chinese): the form base replaces it with the text of the
  // language in use, and sets no text where the design has none.
  const char8_t* caption = u8"";
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  const char* parent = "";  // empty: the form; a tab sheet's parent is its page control
  // The handlers the control's events run (empty: none): a click, the focus leaving it, a list
  // view's row selection changing.
  const char* on_click = "";
  const char* on_exit = "";
  const char* on_select = "";
  // Buttons: the modal result a click gives the form, and the Enter and Escape buttons.
  vcl::TModalResult modal_result = vcl::mrNone;
  bool default_button = false;
  bool cancel_button = false;
  bool visible = true;
  bool enabled = true;
  vcl::TAlign align = vcl::TAlign::alNone;
  // Anything else the design sets (word wrap, read-only, columns...).
  std::function<void(vcl::TControl& control)> setup{};
};

struct DialogLayout {
  const char* form = "";          // the class name, "TOnlineLoginFrm"
  const char* name = "";          // the form's component name
  const char8_t* caption = u8"";  // the design's title
  // A TTemplateFrm (status bar, InitForm 50 ms after showing), else a TBaseTemplateFrm.
  bool template_form = true;
  int client_width = 0;
  int client_height = 0;
  std::vector<ControlDesign> controls;
  // Enter anywhere on the form runs FormKeyDown (the two login dialogs); elsewhere Enter moves
  // to the next field where SYS:BASE:SIMULATETAB is set, else presses the default button.
  bool enter_runs_key_down = false;
  // The control that has the focus when the form shows; empty: the first in tab order.
  const char* first_focus = "";
};

// The layouts of the eleven dialogs, one a file; null for a name of none.
const DialogLayout* FindDialogLayout(const std::string& form);
// Every layout, in the order the dialogs are listed.
std::vector<const DialogLayout*> AllDialogLayouts();

const DialogLayout& OnlineLoginLayout();
const DialogLayout& KeyPinLoginLayout();
const DialogLayout& CommConfigLayout();
const DialogLayout& CertViewLayout();
const DialogLayout& PasswordChangeLayout();
const DialogLayout& KeyPinChangeLayout();
const DialogLayout& LoginNameChangeLayout();
const DialogLayout& NewUserLayout();
const DialogLayout& NewKeyRegistrationLayout();
const DialogLayout& ContactTipLayout();

}  // namespace base_forms
