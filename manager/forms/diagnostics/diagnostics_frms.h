// The two diagnostic windows on the template form, thin layers over their logic: the system check
// (TfrmSystemCheck over SystemCheckFormCore, manager/monitoring/check/system_check_form.h) and the
// log viewer (TLookLogFrm over LookLogFormCore, manager/tools/log_viewer/log_viewer.h). They make
// and name the controls, bind each event to the logic's handler of the same name and forward.
//
// The check thread posts its results to the logic's queue; the queue's notifier posts a window
// message to the form, whose handler (on the main thread) lets the logic take them, so every
// result shows the moment it is handled and no widget is touched off the main thread.
//
// Threads: the main thread; only the notifier runs on the check thread, and it reaches the form
// by its handle alone (a form already gone takes no message).
#pragma once

#include <memory>
#include <string>

#include "forms/vcl_forms/component_form_view.h"
#include "forms/vcl_forms/template_frm.h"
#include "manager/monitoring/check/system_check_form.h"
#include "manager/tools/log_viewer/log_viewer.h"
#include "vcl/edits.h"
#include "vcl/std_controls.h"

namespace manager {

class TfrmSystemCheck : public forms::TTemplateFrm {
  VCL_CLASS(TfrmSystemCheck, TTemplateFrm)

 public:
  // check: the thread to ask (null: the process's instance).
  TfrmSystemCheck(vcl::TComponent* owner, QVSdkSystemCheck* check = nullptr);
  ~TfrmSystemCheck() override;

  void InitForm() override;
  void FormCloseQuery(vcl::TObject* sender, bool& can_close);
  SystemCheckFormCore& Core() { return *core_; }

  vcl::TQVPanel *pnlLeft, *pnlRight, *pnlTop, *pnlBottom, *QVPanel1, *pnlMain;
  vcl::TQVButton *btnSystemCheck, *btnSaveResult, *btnExit;
  vcl::TQVGroupBox* QVGroupBox1;
  vcl::TQVRichEdit* redResult;

 private:
  forms::ComponentFormView view_{*this};
  std::unique_ptr<SystemCheckFormCore> core_;
};

class TLookLogFrm : public forms::TTemplateFrm, public LogViewerView {
  VCL_CLASS(TLookLogFrm, TTemplateFrm)

 public:
  // decoder: the process's TQVCryptSub (not owned).
  TLookLogFrm(vcl::TComponent* owner, LogEntryDecoder& decoder);
  ~TLookLogFrm() override;

  vcl::TQVGroupBox* QVGroupBox1;
  vcl::TQVLabel* lbPath;
  vcl::TQVEdit* edPath;
  vcl::TQVButton *btnSelect, *btnSaveLog, *btnRefresh;
  vcl::TQVGroupBox* QVGroupBox2;
  vcl::TQVRichEdit* redLog;

 private:
  void SetPathText(const std::string& path) override;
  void SetSaveEnabled(bool enabled) override;
  void SetRefreshEnabled(bool enabled) override;
  void SetStatusText(const std::string& text) override;
  void SetLogText(const std::string& text) override;
  std::string LogText() override;

  forms::ComponentFormView view_{*this};
  std::unique_ptr<LookLogFormCore> core_;
};

}  // namespace manager
