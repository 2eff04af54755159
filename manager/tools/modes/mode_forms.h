// The logic of the two business-mode forms, without widgets, over their FormView:
//
// ModalViewFormCore (TModalViewFrm): the business codes of a logged-in user's authorised modes in
// the combo box CombTrsTypCod ("code=name", ordered by code, each once); a query lists in lvResult
// the modes of the chosen code in which the user is an operator (OPRSTP "BUSOPR"); for the agency
// codes N03020 and N03030 the group grpTrscod shows, the accounts of the selected mode fill cbxAcc
// (QVSDK's ListAccount) and a transaction query fills lvResultTrs (NTAGTLS2). A double click on a
// mode opens its properties.
//
// ModalPropertyFormCore (TModalPropertyFrm): one mode's properties from the bank (NTMODRTV, and
// NTBMDACC when the user has no operator limit): the labels lbBUSCOD ... lbLOWAMT, the check boxes
// ckbRCVLMT, ckbHaveAuthFlow and ckbNOOPRLMT, the list box listAccounts and the caption of
// groupAcc.
//
// Every request goes through the user's session (FormSessions) with the status SDKM074 before and
// SDKM106 after it; a failure shows its text in an error box. A user without a session gets
// SDKM013 and empty lists, and the form is good only for closing. The account sent with NTAGTLS2 is
// the ACCNBR kept beside each account's display text, never a text parsed back from the display.
//
// Threads: the main thread; each request blocks it until the session has served it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/form_view.h"
#include "framework/types/qv_property.h"
#include "manager/core/sessions/form_sessions.h"

namespace manager {

// The names the forms show for codes; by default from the system parameter tables.
struct ModeNames {
  std::function<std::string(const std::string& code)> business;
  std::function<std::string(const std::string& code)> currency;
  std::function<std::string(const std::string& branch, const std::string& account,
                            const std::string& currency)>
      account;
  static ModeNames FromSystemParameters();
};

class ModalViewFormCore {
 public:
  using OpenProperty = std::function<void(const QVProperty& mode)>;

  ModalViewFormCore(forms::FormView& view, FormSessions& sessions, std::string login_name,
                    ModeNames names, OpenProperty open_property);

  void FormShow();
  void btnQueryClick();
  void lvResultSelectItem();
  void ListAccount(const QVProperty& mode);
  void btnTrscodClick();
  void lvResultDblClick();
  void CombTrsTypCodChange();

  const std::string& BusCod() const { return bus_cod_; }

 private:
  void Status(const char* id);
  bool IsAgency() const;

  forms::FormView& view_;
  FormSessions& sessions_;
  std::string login_name_;
  ModeNames names_;
  OpenProperty open_property_;
  std::string bus_cod_;
  QVPropertyVector modes_;
  std::vector<std::string> account_numbers_;  // ACCNBR of each item of cbxAcc
};

class ModalPropertyFormCore {
 public:
  // mode: BUSCOD, MODALS and BUSMOD of the mode to show.
  ModalPropertyFormCore(forms::FormView& view, FormSessions& sessions, std::string login_name,
                        QVProperty mode, ModeNames names);

  void InitForm();

 private:
  // The lines of the limit entries and the limit type of the first one.
  void ListEntries(const QVPropertyVector& records, const char* type_field, const char* value_field,
                   const char* account_type, bool cut_prefix);

  forms::FormView& view_;
  FormSessions& sessions_;
  std::string login_name_;
  QVProperty mode_;
  ModeNames names_;
  std::string limit_type_;
};

}  // namespace manager
