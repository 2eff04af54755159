// IPSettingFormCore: the logic of the small dialog in which the operator types one client address
// to allow (the settings form adds the accepted text as a row of its list). Only a dotted address
// of four decimal numbers from 0 to 254 is accepted; a refusal shows its error box (through the
// user-interface seam) and leaves the dialog open.
//
// It works on the form's FormView (forms/form_view.h): the typed text is the edit edAddr's. The
// widget layer binds btnOk's click to btnOkClick and reads GetAddress after the dialog closed
// with OK. Main thread only.
#pragma once

#include <string>

#include "forms/form_view.h"

namespace manager {

// The rule of an allowed client address: split at "." with empty pieces dropped, exactly four
// pieces, the text not ending in ".", each piece digits only with a value from 0 to 254.
bool CheckIPAddress(const std::string& address);

class IPSettingFormCore {
 public:
  explicit IPSettingFormCore(forms::FormView& view) : view_(view) {}

  // Trims the typed text; empty: error SDKM063; a refused address: error SDKM064; else closes
  // the dialog with OK.
  void btnOkClick();
  // The last text that btnOkClick examined (blanks trimmed).
  std::string GetAddress() const { return address_; }

 private:
  forms::FormView& view_;
  std::string address_;
};

}  // namespace manager
