/*
 * Forwards both calls to the platform's dialog host slot and keeps no state here.
 */
#include "forms/form_host.h"

#include "qvplatform/login_dialog_forms.h"

namespace forms {

std::shared_ptr<FormHost> InstallFormHost(std::shared_ptr<FormHost> host) {
  return platform::InstallDialogFormHost(std::move(host));
}

std::shared_ptr<FormHost> InstalledFormHost() { return platform::InstalledDialogFormHost(); }

}  // namespace forms
