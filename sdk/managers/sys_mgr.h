// SysMgr: the business manager of the login and system functions of the XML interface (data type
// "2"). Seven functions are adapters: the first record of the request section (an empty record
// for the functions without one) goes to the fixed-argument function of the same name through
// CallLegacyFunction, and its output records into the response section, which the response
// holds also after a failure. GetHisNotice and GetHisNoticeEX query the notice history
// (notice_history.h).
//
//   function        request section (required)   response section
//   Login           SDKUSRLNX (no)               -
//   Logout          -                            -
//   SetConfig       SDKCFGSTX (yes)              -
//   GetNewNotice    -                            NTQNTCGTZ
//   GetSysInfo      SDKSYINFX (yes)              NTQSYINFZ
//   ListMode        SDKMDLSTX (yes)              NTQMDLSTZ
//   SetAlive        -                            -
//
// Results: the adapted function's; -3 "there is a lack of interface <section>!" for a required
// section without records; -9 "Function is not supported by SysMgr Module.FuncName=<name>" for
// another name (compared byte for byte). Stateless; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class SysMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;
};
