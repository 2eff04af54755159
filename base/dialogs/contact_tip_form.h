// TContactTipFrm: the notice the login engine shows while it associates a certificate card with
// a user: the message BAS0054 with the user's name and login name as its parameter, in NoteLb.
// OkBtn closes it (kModalOk). The login's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_logic.h"

namespace base {

class TContactTipFrm : public forms::FormLogic {
 public:
  TContactTipFrm(forms::FormView& view, uint64_t owner, const std::string& parameter);
};

}  // namespace base
