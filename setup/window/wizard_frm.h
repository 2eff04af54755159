// TWizardFrm: the installer's wizard window (CMainWnd's dialog) on the component layer. It makes
// the buttons BACK, NEXT and QUIT, the separator and the five pages (wizard_page_layout.h), shows
// the logic's texts through one FormDialogView per page, and forwards: the buttons to OnBack,
// OnNext and OnQuit, the window's close to OnClose, page three's Browse and page five's link to
// their pages, and the copy worker's posted progress to OnCopyProgress. It holds no rule of the
// wizard: CMainWnd (setup/main_wnd.h) decides.
//
// While OnClose asks whether to abandon the copy, the progress that arrives waits and is handed
// over once the question is answered, so that the worker's end never runs under the question.
//
// Made, shown modal and freed on the GUI thread; the logic attached must outlive the showing.
// The worker thread posts through the form's ProgressTarget.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/vcl_forms/component_form_view.h"
#include "setup/copy_worker.h"
#include "setup/form_dialog_view.h"
#include "setup/main_wnd.h"
#include "vcl/form.h"
#include "vcl/std_controls.h"

class TWizardFrm final : public vcl::TForm, public WizardWindow {
  VCL_CLASS(TWizardFrm, TForm)

 public:
  // The pictures are found under the installer's folder.
  TWizardFrm(vcl::TComponent* owner, const std::string& installerFolder);
  ~TWizardFrm() override;

  // Binds the controls to the wizard's handlers; Detach unbinds them before the wizard goes.
  void Attach(CMainWnd& wizard);
  void Detach();

  // Where the copy worker posts: queued for this form's thread (any thread).
  ProgressTarget& Progress() { return *progress_; }

  // WizardWindow.
  DialogView& Controls() override { return controls_; }
  DialogView& PageView(int step) override;
  void ShowPage(int step, bool visible) override;
  void EndDialog(int result) override;

  vcl::TQVButton* BACK;
  vcl::TQVButton* NEXT;
  vcl::TQVButton* QUIT;
  vcl::TQVBevel* Separator;
  std::array<vcl::TQVPanel*, 5> Steps{};

 private:
  // Runs the wizard's close; progress arriving meanwhile waits until it has returned.
  void AskToClose();
  void OnProgress(const CopyProgress& progress);

  forms::ComponentFormView view_{*this};
  ControlNames names_;
  std::array<ControlNames, 5> pageNames_;
  FormDialogView controls_{view_, names_};
  std::array<std::unique_ptr<FormDialogView>, 5> pages_;
  std::unique_ptr<ProgressTarget> progress_;
  CMainWnd* wizard_ = nullptr;
  bool asking_ = false;
  std::vector<CopyProgress> held_;
};
