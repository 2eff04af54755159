// TContactTipFrm: the notice the login engine shows while it associates a certificate card with
// a user: the message BAS0054 with the user's name and login name as its parameter, in NoteLb.
// OkBtn closes it (kModalOk). The login's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/dialogs/template_form.h"

namespace base {

class TContactTipFrm : public TBaseTemplateFrm {
 public:
  TContactTipFrm(FormView& view, uint64_t owner, const std::string& parameter);
};

}  // namespace base
