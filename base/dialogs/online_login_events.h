// The online login dialog on a real form (forms/form_host.h): the logic TOnlineLoginFrm made over
// the form's view once the host attaches it, and the form's events run into the logic's handlers
// by the names the form publishes: InitForm (the form base's deferred start), LgnTypClick,
// LoginBtnClick, ExitBtnClick, btnCommConfigClick, LgnPwdEdExit and IccPwdEdExit. The Enter key
// reaches LoginBtnClick through the form's default button.
//
// The login's thread, which runs the host's modal loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/dialogs/online_login_form.h"
#include "forms/form_host.h"

namespace base {

class OnlineLoginEvents final : public forms::FormEvents {
 public:
  explicit OnlineLoginEvents(uint64_t owner) : owner_(owner) {}

  void Attach(forms::FormView& view) override;
  void Fire(const std::string& handler, const std::string& sender) override;

  // The dialog's result text ("BAS0069" when the form never came to exist).
  std::string ResultText() const;

 private:
  uint64_t owner_;
  std::unique_ptr<TOnlineLoginFrm> logic_;
};

}  // namespace base
