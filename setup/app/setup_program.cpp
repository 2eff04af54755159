#include "setup/app/setup_program.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "framework/files/file_utils.h"
#include "qvplatform/console_text.h"
#include "qvplatform/headless_user_interface.h"
#include "qvplatform/user_interface.h"
#include "setup/main_wnd.h"
#include "setup/setup_app.h"
#include "setup/shell_launcher.h"
#include "setup/system_utilities.h"
#include "setup/text_dialog_view.h"

namespace {

// Page five's targets stay unopened: a headless run has no desktop (its options are unticked
// before the end; the card-driver link is never clicked).
class NoDesktopLauncher final : public ShellLauncher {
 public:
  bool Open(const std::string&) override { return false; }
  bool Run(const std::string&) override { return false; }
};

// The frame's window layer without widgets: the language is chosen at once, the wizard is driven
// page by page to its end.
class HeadlessFrame final : public FrameHost {
 public:
  explicit HeadlessFrame(const SetupOptions& options) : options_(options) {}

  void EndWelcome() override {}
  bool RunLanguageDialog(CLanguageDialog& dialog) override {
    TextDialogView view;
    dialog.OnInitDialog(view, options_.language.empty() ? GetInstallLanguage() : options_.language);
    language_ = dialog.GetLanguage();
    return true;
  }
  void PostCommand(int command) override { pending_ = command; }
  void ShowMaximized() override {}
  void RunWizard(XML::Node* languageNode, const std::string& setupXml) override;
  void Close() override { closed_ = true; }

  int TakePending() { return std::exchange(pending_, 0); }
  bool closed() const { return closed_; }
  bool succeeded() const { return succeeded_; }

 private:
  const SetupOptions& options_;
  std::string language_;
  int pending_ = 0;
  bool closed_ = false;
  bool succeeded_ = false;
};

void HeadlessFrame::RunWizard(XML::Node* languageNode, const std::string& setupXml) {
  if (languageNode == nullptr) {
    std::fprintf(stderr, "setup: Setup.xml has no section for the language %s\n",
                 language_.c_str());
    return;
  }
  TextWizardWindow window;
  CopyProgressQueue progress;
  NoDesktopLauncher launcher;
  CMainWnd wizard(languageNode,
                  WizardEnvironment{window, progress, launcher, platform::DefaultFileSystem(),
                                    platform::ProcessRegistry(), GetProgramFileName(),
                                    GetCurrentDir(), setupXml});
  wizard.OnInitDialog();
  wizard.OnNext();  // to the previous installation's page
  wizard.OnNext();  // to the folder
  if (!options_.folder.empty()) {
    if (!window.pages[2].IsEnabled(page_controls::kBrowse)) {
      std::fprintf(stderr, "setup: the previous installation's folder is kept\n");
    } else {
      wizard.stepThree().SetFolder(options_.folder, false);
    }
  }
  wizard.OnNext();  // the folder is taken; to the confirmation
  std::fprintf(stderr, "setup: installing into %s\n", wizard.installPath().c_str());
  wizard.OnNext();  // "Install"
  if (!wizard.copying()) return;
  int64_t shown = -2;
  while (!wizard.ended() && wizard.currentStep() != 5) {
    const CopyProgress message = progress.Wait();
    if (message.wParam / 1000 != shown / 1000 || message.wParam >= kCopyFinished) {
      shown = message.wParam;
      std::fprintf(stderr, "setup: %lld%% %s%s\n",
                   static_cast<long long>(std::max<int64_t>(message.wParam + 1, 0) / 100),
                   message.folder.c_str(), message.file.c_str());
    }
    wizard.OnCopyProgress(message);
  }
  if (wizard.currentStep() == 5 && !wizard.ended()) {
    // No desktop shows page five's targets: their options are left unticked (opening them could
    // only fail, and a successful installation would end on an error box), and the ReadMe is
    // named instead.
    DialogView& five = window.PageView(5);
    five.SetCheck(page_controls::kReadMeOption, false);
    five.SetCheck(page_controls::kRunNowOption, false);
    if (!wizard.stepFive().readMeFile.empty()) {
      std::fprintf(stderr, "setup: the ReadMe is %s\n", wizard.stepFive().readMeFile.c_str());
    }
    wizard.OnClose();  // Finish
    succeeded_ = true;
  }
}

}  // namespace

std::optional<SetupOptions> ParseSetupCommandLine(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  SetupOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--console") {
      options.console = true;
      continue;
    }
    std::string* value = argument == "--language" ? &options.language
                         : argument == "--folder" ? &options.folder
                                                  : nullptr;
    if (value == nullptr) {
      error = "setup: unknown argument " + argument;
      return std::nullopt;
    }
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
      error = "setup: " + argument + " needs a value";
      return std::nullopt;
    }
    *value = arguments[++i];
  }
  return options;
}

int RunSetupProgram(const SetupOptions& options) {
  auto ui = std::make_shared<platform::HeadlessUserInterface>();
  ui->SetMessageBoxAnswer(platform::MessageBoxButton::kAbort);
  // The boxes' texts (Setup.xml's, in the active code page) in the terminal's character set, with
  // the title the window road's boxes carry. The program's own lines are ASCII and file names,
  // which the terminal shows as they are.
  ui->SetConsole(kSetupTitle, platform::ConsoleText);
  platform::InstallUserInterface(ui);

  CSetupApp app;
  if (!app.InitInstance()) return 1;
  HeadlessFrame frame(options);
  for (int command = kAskLanguageCommand; command != 0 && !frame.closed();
       command = frame.TakePending()) {
    app.mainFrame()->OnCommand(command, frame);
  }
  return frame.succeeded() ? 0 : 1;
}
