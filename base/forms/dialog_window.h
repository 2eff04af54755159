// The window of a base-module dialog, made from its layout (dialog_layout.h) on the form base:
// a TTemplateFrm or a TBaseTemplateFrm whose class name is the dialog's ("TOnlineLoginFrm"), so
// that the form base applies the dialog's texts, with its controls named, placed and their
// events bound to the dialog's logic by handler names (forms::FormEvents::Fire).
//
// What the window adds to the form base:
//   - InitForm (the template form's deferred start) fires "InitForm";
//   - Enter: the login dialogs fire "FormKeyDown"; elsewhere it moves to the next field where
//     SYS:BASE:SIMULATETAB is set, else the default button takes it; F1 stays the form base's;
//   - a login that is to end (qvplatform/login_dialog_forms.h) closes the window, cancelled;
//   - WipeSecrets empties every secure-input field (the host calls it when the window closed).
// The secure-input fields are the component layer's TQVGuardEdit: no echo of the typed text and
// no copy out of it.
//
// Threads: made, shown and freed on the dialog's logic thread (a login's session thread); its
// widgets live on the GUI thread.
#pragma once

#include "base/forms/dialog_layout.h"
#include "forms/form_host.h"
#include "vcl/form.h"

namespace base_forms {

// Makes the window with vcl::Create (its texts applied); free it with vcl::Free. Events fire
// into events, which must outlive the window.
vcl::TForm* MakeDialogWindow(const DialogLayout& layout, forms::FormEvents& events);
// Empties every secure-input field of the window.
void WipeSecrets(vcl::TForm& window);

}  // namespace base_forms
