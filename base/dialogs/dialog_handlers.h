// The published handlers of each dialog of the base module, by the names its form binds its
// events to: the table DialogEvents (dialog_events.h) runs a real form's events through.
//   TOnlineLoginFrm      InitForm, LgnTypClick, LoginBtnClick, ExitBtnClick, FormKeyDown (Enter),
//                        btnCommConfigClick, LgnPwdEdExit, IccPwdEdExit
//   TOfflineLoginFrm     InitForm, LoginBtnClick, ExitBtnClick, FormKeyDown (Enter)
//   TComParmCfgFrm       OkBtnClick, AutoRbtnClick, ManualRbtnClick, ProxyChkClick,
//                        VerifyChkClick, ProxyAddrEdExit, ProxyPortEdExit, HelpBtnClick
//   TCertViewFrm         InitForm, DetailLviewSelectItem, btnCertMgrClick, OkBtnClick,
//                        RenewBtnClick, DownloadBtnClick, StatusBtnClick
//   TOnlinePwdModifyFrm  PwdEdExit, OkBtnClick, CancelBtnClick
//   TIDCardPwdModifyFrm  oldPwdEdExit, OkBtnClick, CancelBtnClick
//   TModifyLoginNameFrm  OkBtnClick, CancelBtnClick
//   TNewUserRegistrationFrm  btnSendCodeClick, OkBtnClick, CancelBtnClick
//   TNewKeyRegistrationFrm   InitForm, OkBtnClick
//   TContactTipFrm       none (its OK button closes it)
// A form fires FormKeyDown only for Enter; DetailLviewSelectItem reads the row the list view
// has selected (none: the selection went).
#pragma once

#include "base/dialogs/cert_view_form.h"
#include "base/dialogs/comm_config_form.h"
#include "base/dialogs/contact_tip_form.h"
#include "base/dialogs/dialog_events.h"
#include "base/dialogs/key_pin_change_form.h"
#include "base/dialogs/key_pin_login_form.h"
#include "base/dialogs/login_name_change_form.h"
#include "base/dialogs/new_key_registration_form.h"
#include "base/dialogs/new_user_form.h"
#include "base/dialogs/online_login_form.h"
#include "base/dialogs/password_change_form.h"

namespace base {

const DialogEvents<TOnlineLoginFrm>::Handlers& OnlineLoginHandlers();
const DialogEvents<TOfflineLoginFrm>::Handlers& KeyPinLoginHandlers();
const DialogEvents<TComParmCfgFrm>::Handlers& CommConfigHandlers();
const DialogEvents<TCertViewFrm>::Handlers& CertViewHandlers();
const DialogEvents<TOnlinePwdModifyFrm>::Handlers& PasswordChangeHandlers();
const DialogEvents<TIDCardPwdModifyFrm>::Handlers& KeyPinChangeHandlers();
const DialogEvents<TModifyLoginNameFrm>::Handlers& LoginNameChangeHandlers();
const DialogEvents<TNewUserRegistrationFrm>::Handlers& NewUserHandlers();
const DialogEvents<TNewKeyRegistrationFrm>::Handlers& NewKeyRegistrationHandlers();
const DialogEvents<TContactTipFrm>::Handlers& ContactTipHandlers();

}  // namespace base
