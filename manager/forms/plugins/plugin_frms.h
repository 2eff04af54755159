// The plug-in forms on the template form, thin layers over their logic
// (manager/tools/plugins/): the download of a conversion plug-in from the bank for a logged-in
// user (TPluginDownloadFrm) and the manager of the Plugin folder's plug-ins (TPluginManagerFrm).
// They make and name the controls, bind each event to the logic's handler of the same name and
// forward; their FormCreate runs the form base's first (the translated texts), then the logic's.
// The download form sends its requests through the user's session with a wait of its own
// (FormRequestWait).
//
// Threads: the main thread.
#pragma once

#include <memory>
#include <string>

#include "forms/vcl_forms/component_form_view.h"
#include "forms/vcl_forms/template_frm.h"
#include "manager/core/sessions/form_sessions.h"
#include "manager/forms/requests/form_request_wait.h"
#include "manager/tools/plugins/plugin_download_form.h"
#include "manager/tools/plugins/plugin_manager_form.h"
#include "vcl/list_view.h"
#include "vcl/std_controls.h"

namespace manager {

class TPluginDownloadFrm : public forms::TTemplateFrm {
  VCL_CLASS(TPluginDownloadFrm, TTemplateFrm)

 public:
  // sessions: the main form's map of sessions, which outlives the form.
  TPluginDownloadFrm(vcl::TComponent* owner, QVSdkMainMap& sessions, SessionFiles& files,
                     const std::string& login_name);
  ~TPluginDownloadFrm() override;

  void FormCreate(vcl::TObject* sender);

  vcl::TQVListView* lvPlugin;
  vcl::TQVButton* btnDown;

 private:
  FormRequestWait wait_{*this};
  MapFormSessions sessions_;
  forms::ComponentFormView view_{*this};
  std::unique_ptr<PluginDownloadFormCore> core_;
};

class TPluginManagerFrm : public forms::TTemplateFrm {
  VCL_CLASS(TPluginManagerFrm, TTemplateFrm)

 public:
  TPluginManagerFrm(vcl::TComponent* owner, PluginManagerServices services);
  ~TPluginManagerFrm() override;

  void FormCreate(vcl::TObject* sender);
  PluginManagerFormCore& Core() { return *core_; }

  vcl::TQVListView* lvPlugin;
  vcl::TQVLabel* QVLabel1;
  vcl::TQVButton *btnInstall, *btnUninstall;

 private:
  forms::ComponentFormView view_{*this};
  std::unique_ptr<PluginManagerFormCore> core_;
};

}  // namespace manager
