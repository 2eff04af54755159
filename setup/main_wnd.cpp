// CMainWnd: the wizard's pages, buttons and closing.
#include "setup/main_wnd.h"

#include <filesystem>
#include <utility>

#include "qvplatform/paths.h"
#include "setup/setup_boxes.h"
#include "setup/system_utilities.h"
#include "setup/text_functions.h"
#include "setup/xml/xml_node.h"

namespace wc = wizard_controls;

// Only stores its arguments: the pages are made in OnInitDialog, so stepTwo() to stepFive() must
// not be called before it. A null language node is allowed and leaves the texts that have no
// built-in default empty.
CMainWnd::CMainWnd(XML::Node* languageNode, WizardEnvironment environment)
    : env_(std::move(environment)), languageNode_(languageNode) {}

CMainWnd::~CMainWnd() { WaitForWorker(); }

// Destroying a std::thread that is still joinable ends the process, so the destructor joins here
// first. Quit comes before join because join blocks until the copy's thread returns. A wizard that
// started no copy has nothing to join.
void CMainWnd::WaitForWorker() {
  if (!worker_.joinable()) return;
  gate_->Quit();
  worker_.join();
}

bool CMainWnd::OnInitDialog() {
  // The order matters: ShowStep writes the button labels that LoadInterfaceTexts reads and shows
  // one of the pages that CreatePages left hidden.
  CreatePages();
  LoadInterfaceTexts();
  FindPreviousInstall();
  currentStep_ = 1;
  ShowStep(1);
  return true;
}

void CMainWnd::CreatePages() {
  const XML::Node* interfaceNode =
      languageNode_ != nullptr ? languageNode_->getChild("Interface") : nullptr;
  one_ = std::make_unique<CStepOne>(interfaceNode);
  two_ = std::make_unique<CStepTwo>(interfaceNode);
  three_ = std::make_unique<CStepThree>(interfaceNode);
  four_ = std::make_unique<CStepFour>(interfaceNode);
  five_ = std::make_unique<CStepFive>(interfaceNode, env_.launcher, setup::GetWinVersion());
  // The unique_ptr members own the pages; this array only lists them for the loop. Index 0 is step
  // 1, hence the + 1 below.
  pages_ = {one_.get(), two_.get(), three_.get(), four_.get(), five_.get()};
  for (size_t i = 0; i < pages_.size(); ++i) {
    const int step = static_cast<int>(i) + 1;
    env_.window.ShowPage(step, false);
    pages_[i]->OnInitDialog(env_.window.PageView(step));
  }
}

void CMainWnd::LoadInterfaceTexts() {
  const XML::Node* interfaceNode =
      languageNode_ != nullptr ? languageNode_->getChild("Interface") : nullptr;
  if (interfaceNode != nullptr) {
    // "##" stands in for "&", which XML does not allow bare in an attribute and which marks the
    // access key in a Windows button: "##Next" becomes "&Next".
    const auto button = [&](const char* name) {
      return ReplaceAll(interfaceNode->getAttribute(name), "##", "&", true);
    };
    next = button("Next");
    back = button("Back");
    install = button("Install");
    finish = button("Finish");
    exit = button("Exit");
    confirm = interfaceNode->getAttribute("Confirm");
    link = interfaceNode->getAttribute("Link");
    registry = interfaceNode->getAttribute("Registry");
    mainTitle = interfaceNode->getAttribute("MainTitle");
    insideInstaller = interfaceNode->getAttribute("InsideInstaller");
    unprotected = interfaceNode->getAttribute("Unprotected");
    for (const auto& [name, text] : {std::pair{"PackageLink", &packageRefusals.link},
                                     std::pair{"PackageSpecial", &packageRefusals.special}}) {
      // An empty or absent attribute keeps the text that packageRefusals already holds.
      if (std::string shown = interfaceNode->getAttribute(name); !shown.empty()) *text = shown;
    }
  }
  // Tested outside the block above, so the English text also serves when there is no Interface
  // node at all.
  if (insideInstaller.empty()) {
    insideInstaller = "The install folder must not lie inside the installer's folder:";
  }
  if (unprotected.empty()) {
    unprotected = "These files could not be protected and are installed as they are:";
  }
  env_.window.Controls().SetControlText(kDialogCaption, mainTitle);
}

void CMainWnd::ShowStep(int step) {
  for (int page = 1; page <= 5; ++page) env_.window.ShowPage(page, page == step);
  SetButtons(step);
}

void CMainWnd::SetButtons(int step) {
  env_.window.Controls().SetControlText(wc::kBack, back);
  // Install shares its control with Next, so the label is set at every step: going back from 4 to
  // 3 turns Install into Next again.
  env_.window.Controls().SetControlText(wc::kNext, step == 4 ? install : next);
  env_.window.Controls().SetControlText(wc::kQuit, step == 5 ? finish : exit);
  env_.window.Controls().ShowControl(wc::kBack, step != 1 && step != 5);
  env_.window.Controls().ShowControl(wc::kNext, step != 5);
  env_.window.Controls().ShowControl(wc::kQuit, true);
}

void CMainWnd::OnBack() {
  if (currentStep_ <= 1) return;
  ShowStep(--currentStep_);
}

void CMainWnd::OnNext() {
  // Runs before the step changes, so the folder is taken when page four appears. The next test
  // still sees 3, so one press cannot both take the folder and start the install.
  if (currentStep_ == 3) SetInstallFolder();
  if (currentStep_ == 4) {
    StartInstall();
  } else if (currentStep_ < 4) {
    ++currentStep_;
  }
  // Once a result is set the wizard is over and its pages are left alone.
  if (!ended()) ShowStep(currentStep_);
}

void CMainWnd::OnQuit() { OnClose(); }

bool CMainWnd::AskConfirm() {
  return ShowSetupBox(confirm, platform::MessageBoxIcon::kQuestion,
                      platform::MessageBoxButtons::kYesNo, 1) == platform::MessageBoxButton::kYes;
}

void CMainWnd::OnClose() {
  // Tested before the step, since a running copy needs its worker stopped as well as the window
  // closed. Quit does not wait for the thread; the destructor joins it.
  if (copying_) {
    gate_->Pause();
    if (AskConfirm()) {
      gate_->Quit();
      EndDialog(kDialogCancel);
    } else {
      gate_->Resume();
    }
    return;
  }
  if (currentStep_ == 5) {
    five_->RunFinishActions();
    EndDialog(kDialogOk);
    return;
  }
  if (AskConfirm()) EndDialog(kDialogCancel);
}

void CMainWnd::EndDialog(int result) {
  // The first result stands and the window is told to end only once. A result of 0 means still
  // running, so the codes passed here must not be 0.
  if (ended()) return;
  result_ = result;
  env_.window.EndDialog(result);
}

bool IsInsideFolder(const std::string& folder, const std::string& path) {
  const std::filesystem::path base =
      std::filesystem::path(platform::ToLinuxPath(folder)).lexically_normal();
  const std::filesystem::path target =
      std::filesystem::path(platform::ToLinuxPath(path)).lexically_normal();
  // Compares whole path components, not characters. With folder "/a/b", "/a/b/c" gives "c"
  // (inside), "/a/b" gives "." (inside), while "/a/bc" gives "../bc" and "/a/b/../c" gives "../c"
  // (both outside).
  const std::filesystem::path relative = target.lexically_relative(base);
  // An empty result means the two cannot be related, as with one absolute and one relative path.
  // It counts as outside, and testing it first keeps begin() from being read on an empty path.
  return !relative.empty() && *relative.begin() != "..";
}
