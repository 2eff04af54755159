#include "setup/window/window_road.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/files/file_utils.h"
#include "setup/main_wnd.h"
#include "setup/setup_app.h"
#include "setup/setup_boxes.h"
#include "setup/setup_configuration.h"
#include "setup/system_utilities.h"
#include "setup/window/frame_frm.h"
#include "setup/window/language_frm.h"
#include "setup/window/wizard_frm.h"
#include "vcl/application.h"

namespace {

// The Windows language of each section of Setup.xml, for Qt's own texts (the question boxes'
// buttons, the folder dialog) once the operator has chosen.
constexpr std::array<std::pair<const char*, uint16_t>, 3> kSectionLanguages{{
    {"CHS", 0x0804},
    {"CHSBIG5", 0x0404},
    {"ENG", 0x0409},
}};

void SpeakLanguage(const std::string& section) {
  for (const auto& [name, id] : kSectionLanguages) {
    if (section == name) vcl::Application().SetLanguage(id);
  }
}

// The frame's window layer over the forms: the welcome picture, the language dialog, the frame
// and the wizard, each as the frame's commands ask for it.
class WindowFrameHost final : public FrameHost {
 public:
  WindowFrameHost(TSetupFrm& frame, TWelcomeFrm& welcome, std::string language, std::string folder,
                  std::string installFolder, const SetupWindowEnvironment& environment)
      : frame_(frame),
        welcome_(welcome),
        language_(std::move(language)),
        folder_(std::move(folder)),
        install_folder_(std::move(installFolder)),
        env_(environment) {}

  void EndWelcome() override { welcome_.Hide(); }

  bool RunLanguageDialog(CLanguageDialog& dialog) override {
    auto* form = vcl::Create<TLanguageFrm>(nullptr, dialog, language_, folder_);
    const bool ok = form->ShowModal() == vcl::mrOk;
    vcl::Free(form);
    language_ = dialog.GetLanguage();
    if (ok) SpeakLanguage(language_);
    return ok;
  }

  void PostCommand(int command) override {
    platform::PostedMessage message;
    message.number = static_cast<uint32_t>(command);
    vcl::PostMessageTo(frame_.Handle(), std::move(message));
  }

  void ShowMaximized() override {
    frame_.SetWindowState(vcl::TWindowState::wsMaximized);
    frame_.Show();
  }

  void RunWizard(XML::Node* languageNode, const std::string& setupXml) override;

  void Close() override {
    closed_ = true;
    frame_.Hide();
    vcl::Application().Terminate();
  }

  bool succeeded() const { return succeeded_; }

 private:
  // Waits for the openings still at work once the wizard has ended.
  void AwaitOpenings(const OpeningsAtWork& openings);

  TSetupFrm& frame_;
  TWelcomeFrm& welcome_;
  // Proposes the command line's install folder on the folder page, or says why it is not used.
  void ProposeInstallFolder(CMainWnd& wizard);

  std::string language_;
  std::string folder_;          // the installer's folder
  std::string install_folder_;  // the command line's, empty when none was given
  const SetupWindowEnvironment& env_;
  bool closed_ = false;
  bool succeeded_ = false;
};

void WindowFrameHost::AwaitOpenings(const OpeningsAtWork& openings) {
  if (openings.Settled(false)) return;
  // The finish page's ReadMe may be refused seconds after Finish (the desktop's opener looking
  // for a program): the windows go, and the program waits a while for the outcome, and for the
  // user to read a refusal that came.
  frame_.Hide();
  const auto patienceEnds = std::chrono::steady_clock::now() + OpeningsAtWork::kPatience;
  vcl::Application().WaitUntil(
      [&] { return openings.Settled(std::chrono::steady_clock::now() >= patienceEnds); });
}

void WindowFrameHost::ProposeInstallFolder(CMainWnd& wizard) {
  if (install_folder_.empty()) return;
  if (wizard.stepThree().fixed()) {
    ShowSetupBox("The folder " + install_folder_ +
                     " given on the command line is not used: the previous installation's folder " +
                     wizard.stepThree().folder + " is kept.",
                 platform::MessageBoxIcon::kWarning);
    return;
  }
  wizard.stepThree().SetFolder(install_folder_, false);
}

void WindowFrameHost::RunWizard(XML::Node* languageNode, const std::string& setupXml) {
  if (languageNode == nullptr) {
    ShowSetupBox(std::string(kSetupXml) + " has no section for the language " + language_ + ".",
                 platform::MessageBoxIcon::kError);
    return;
  }
  auto* form = vcl::Create<TWizardFrm>(nullptr, folder_);
  {
    CMainWnd wizard(languageNode,
                    WizardEnvironment{*form, form->Progress(), env_.launcher, env_.fs,
                                      env_.registry, env_.installerFileName, folder_, setupXml});
    form->Attach(wizard);
    wizard.OnInitDialog();
    ProposeInstallFolder(wizard);
    form->ShowModal();
    form->Detach();
    succeeded_ = wizard.result() == kDialogOk;
    AwaitOpenings(wizard.stepFive().openings());
  }  // the wizard waits for its worker here
  vcl::Free(form);
}

}  // namespace

int RunSetupWindow(const std::string& language, const std::string& installFolder,
                   const SetupWindowEnvironment& environment) {
  // The boxes of the start-up and the wizard carry the frame's title.
  const std::string previousTitle = vcl::Application().Title();
  vcl::Application().SetTitle(kSetupTitle);
  CSetupApp app(environment.fs, environment.registry);
  if (!app.InitInstance()) {
    vcl::Application().SetTitle(previousTitle);
    return 1;
  }
  const std::string folder = GetCurrentDir();
  auto* frame = vcl::Create<TSetupFrm>(nullptr, folder);
  auto* welcome = vcl::Create<TWelcomeFrm>(nullptr, folder, [frame] {
    platform::PostedMessage message;
    message.number = kAskLanguageCommand;
    vcl::PostMessageTo(frame->Handle(), std::move(message));
  });
  WindowFrameHost host(*frame, *welcome, language.empty() ? GetInstallLanguage() : language, folder,
                       installFolder, environment);
  frame->OnMessage = [&app, &host](vcl::TObject*, const vcl::TMessage& message) -> int64_t {
    app.mainFrame()->OnCommand(static_cast<int>(message.number), host);
    return 0;
  };
  welcome->StartFade();
  vcl::Application().Run();
  frame->OnMessage = nullptr;
  vcl::Free(welcome);
  vcl::Free(frame);
  vcl::Application().SetTitle(previousTitle);
  return host.succeeded() ? 0 : 1;
}
