// CMainWnd: the installer's wizard and the installation engine behind it.
//
// The wizard (a modal dialog) steps through five pages with BACK, NEXT and QUIT, labelled from
// the Interface texts of the chosen language; QUIT and the window's close ask before ending, and
// pause the copy worker while they ask. The engine runs in four stages:
//   1. opening (OnInitDialog): settings, the previous installation from the registry (OldReg),
//      the proposed install folder and the installation key GlobalKey;
//   2. NEXT on page three (SetInstallFolder): the install folder is taken;
//   3. NEXT ("Install") on page four (StartInstall): Setup.xml's text gets _$InstallingPath and
//      _$GlobalKey and is read again (refused when it would record another installation's folder
//      or key), the previous installation's shortcuts go, the configured folders
//      are protected with the crypto library, and the install folder is made (only now, so that
//      going back or a refused install leaves no folder) as the copy worker starts;
//   4. the copy's end (OnCopyProgress): the installer's own files leave the install folder, the
//      registry groups, the uninstall entry and the browser key are written, shortcuts made,
//      libraries registered, and the wizard moves to page five.
//
//   step  page  BACK    NEXT     QUIT    NEXT does
//   1     One   hidden  Next     Exit    -> 2
//   2     Two   Back    Next     Exit    -> 3
//   3     Three Back    Next     Exit    SetInstallFolder, -> 4
//   4     Four  Back    Install  Exit    StartInstall, stays (5 comes from the copy's end)
//   5     Five  hidden  hidden   Finish
//
// Paths that Setup.xml means to lie inside a folder (the protected folders inside the installer's
// folder, the previous installation's menu folder and desktop link inside theirs) are refused
// with a message when they would leave it.
//
// Threads: everything runs on the window thread but the copy, which runs on the worker thread and
// reports through the ProgressTarget; the window hands those messages to OnCopyProgress.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <thread>

#include "qvplatform/file_system.h"
#include "qvplatform/registry.h"
#include "setup/copy_worker.h"
#include "setup/dialog_view.h"
#include "setup/setup_configuration.h"
#include "setup/wizard_pages.h"
#include "setup/xml/xml_parser.h"

class ShellLauncher;

// Control numbers of the wizard window.
namespace wizard_controls {
inline constexpr int kBack = 1001;
inline constexpr int kNext = 1002;
inline constexpr int kQuit = 1003;
}  // namespace wizard_controls

// Results of a dialog, as Windows numbers them.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

// The wizard's window as the logic sees it: its own controls and its pages.
class WizardWindow {
 public:
  virtual ~WizardWindow() = default;
  // The window's own controls (buttons, caption).
  virtual DialogView& Controls() = 0;
  // The view of page `step` (1 to 5).
  virtual DialogView& PageView(int step) = 0;
  virtual void ShowPage(int step, bool visible) = 0;
  // Ends the modal dialog with kDialogOk or kDialogCancel.
  virtual void EndDialog(int result) = 0;
};

// What the wizard works with; every reference must outlive the wizard.
struct WizardEnvironment {
  WizardWindow& window;
  ProgressTarget& progress;  // receives the worker's messages for the window thread
  ShellLauncher& launcher;
  platform::FileSystem& fs = platform::DefaultFileSystem();
  platform::Registry& registry = platform::ProcessRegistry();
  // The installer's file name, deleted from the install folder after the copy.
  std::string installerFileName;
  // The installer's folder (the source of the copy, where Setup.xml lies).
  std::string currentDir;
  // Setup.xml's bytes after the start-up pass (CMainFrame's): the install expands this text again,
  // never the file, which a package folder the user cannot write may hold from another run.
  std::string setupXml;
};

class CMainWnd {
 public:
  CMainWnd(XML::Node* languageNode, WizardEnvironment environment);
  ~CMainWnd();
  CMainWnd(const CMainWnd&) = delete;
  CMainWnd& operator=(const CMainWnd&) = delete;

  // Pages, texts, stage 1, step 1.
  bool OnInitDialog();
  void OnBack();
  void OnNext();
  void OnQuit();
  void OnClose();
  // The worker's progress message (stage 4 at its end); -1 when the wizard ended, else 0.
  int OnCopyProgress(const CopyProgress& message);

  // The stages and their parts.
  void LoadSetupSettings();
  void SetInstallFolder();
  void StartInstall();
  void RemovePreviousInstall(const std::string& uninstallName);
  bool RegisterDll(const std::string& path);

  int currentStep() const { return currentStep_; }
  bool ended() const { return result_ != 0; }
  int result() const { return result_; }
  bool copying() const { return copying_; }
  const std::string& installPath() const { return installPath_; }
  const std::string& globalKey() const { return globalKey_; }
  const SetupVariables& variables() const { return variables_; }
  const SetupSettings& settings() const { return settings_; }
  CStepTwo& stepTwo() { return *two_; }
  CStepThree& stepThree() { return *three_; }
  CStepFour& stepFour() { return *four_; }
  CStepFive& stepFive() { return *five_; }

  // Interface texts.
  std::string mainTitle, next, back, install, finish, exit, confirm, link, registry;
  // The installer's own refusals and warnings, in English where Setup.xml has none.
  std::string insideInstaller, unprotected;
  PackageRefusalTexts packageRefusals;

 private:
  void CreatePages();
  // Stage 1: settings, the previous installation, the proposed folder and the key.
  void FindPreviousInstall();
  void LoadInterfaceTexts();
  void ShowStep(int step);
  void SetButtons(int step);
  void EndDialog(int result);
  bool AskConfirm();
  void WaitForWorker();
  // The registry groups, the uninstall entry and the browser key; false (after a box naming the
  // key) when one cannot be written.
  bool WriteConfiguredRegistry();
  // Why the language section read at the install would record another installation than this
  // one (its folder or its key under the OldReg key, its folder in the uninstall entry); empty
  // when it records this one.
  std::string OtherInstallationRecorded() const;

  WizardEnvironment env_;
  XML::Node* languageNode_;
  std::unique_ptr<XML::Parser> parser_;  // the Setup.xml read again at the install
  std::unique_ptr<CStepOne> one_;
  std::unique_ptr<CStepTwo> two_;
  std::unique_ptr<CStepThree> three_;
  std::unique_ptr<CStepFour> four_;
  std::unique_ptr<CStepFive> five_;
  std::array<CStepPage*, 5> pages_{};
  int currentStep_ = 1;
  int result_ = 0;
  std::string installPath_;
  std::string globalKey_;
  SetupVariables variables_;
  SetupSettings settings_;
  bool copying_ = false;
  std::unique_ptr<WorkerGate> gate_ = std::make_unique<WorkerGate>();
  std::unique_ptr<CopyJob> job_;
  std::thread worker_;
};

// Whether `path` lies inside `folder` (both "\" and "/" separate; "." and ".." are resolved
// without touching the file system). The folder itself counts as inside.
bool IsInsideFolder(const std::string& folder, const std::string& path);
