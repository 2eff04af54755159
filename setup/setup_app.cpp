/*
 * Carries the installer from its start-up checks to the running wizard. InitInstance checks the
 * surroundings, expands the text of Setup.xml and hands it to CMainFrame, which parses it and
 * keeps the tree for as long as it lives. The frame then works by commands: the first runs the
 * language dialog and picks the matching element, the second runs the wizard on it and closes. The
 * dialog keeps the language's element name, not its DisplayName, and that name links the list, the
 * shown texts and the element handed to the wizard.
 */
#include "setup/setup_app.h"

#include <stdexcept>
#include <utility>

#include "framework/files/file_utils.h"
#include "framework/types/running_marker.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/process_marker.h"
#include "setup/setup_boxes.h"
#include "setup/setup_configuration.h"
#include "setup/text_functions.h"
#include "setup/xml/xml_node.h"

namespace lc = language_controls;

namespace {

constexpr platform::MessageBoxIcon kErrorIcon = platform::MessageBoxIcon::kError;

std::string AttributeOf(const std::map<std::string, std::string>& attributes, const char* name) {
  const auto found = attributes.find(name);
  return found == attributes.end() ? std::string() : found->second;
}

}  // namespace

CLanguageDialog::CLanguageDialog(const XML::Node* cfgRoot) {
  if (cfgRoot != nullptr) languages_ = cfgRoot->childAttributeMap();
}

bool CLanguageDialog::OnInitDialog(DialogView& view, const std::string& systemLanguage) {
  view_ = &view;
  for (const auto& [name, attributes] : languages_) {
    view.AddListLine(lc::kLanguageList, AttributeOf(attributes, "DisplayName"));
  }
  // Taken even when Setup.xml has no such language. The texts then stay as they are, and
  // GetLanguage returns this name until the user selects another line.
  language_ = systemLanguage;
  ApplyLanguageTexts();
  return true;
}

void CLanguageDialog::ApplyLanguageTexts() {
  const auto found = languages_.find(language_);
  if (found == languages_.end() || view_ == nullptr) return;
  const auto& attributes = found->second;
  view_->SetControlText(lc::kOk, ReplaceAll(AttributeOf(attributes, "YesBtn"), "##", "&", true));
  view_->SetControlText(lc::kCancel,
                        ReplaceAll(AttributeOf(attributes, "CancelBtn"), "##", "&", true));
  view_->SetControlText(lc::kPrompt, AttributeOf(attributes, "Prompt"));
  view_->SetControlText(kDialogCaption, AttributeOf(attributes, "Title"));
  // Selects by text, so the list shows the language whose texts were just set, also at the first
  // call, when the user has chosen nothing.
  view_->SelectListLine(lc::kLanguageList, AttributeOf(attributes, "DisplayName"));
}

void CLanguageDialog::OnSelchangeLanguage() {
  if (view_ == nullptr) return;
  const std::string text = view_->ControlText(lc::kLanguageList);
  // Turns the shown DisplayName back into the element name. When no language matches, the earlier
  // choice stays and ApplyLanguageTexts selects its line again.
  for (const auto& [name, attributes] : languages_) {
    if (AttributeOf(attributes, "DisplayName") == text) {
      language_ = name;
      break;
    }
  }
  ApplyLanguageTexts();
}

int CWelcomeFade::OnTimer() {
  if (level_ < kSteps) ++level_;
  // Multiplies before dividing, because level_ / kSteps in whole numbers would be 0 until the last
  // step. Level 1 gives 2, level 50 gives 127, level 100 gives 255, and further ticks stay at 255.
  return level_ * 255 / kSteps;
}

CMainFrame::CMainFrame(std::string setupXml) : setupXml_(std::move(setupXml)) {
  parser_.parseBytes(setupXml_, kSetupXml);
  // Looks along the top-level nodes, since others such as a comment may stand before the root
  // element. cfgRoot_ and currentNode_ point into parser_'s tree and must not be used after the
  // frame is gone.
  cfgRoot_ =
      parser_.firstNode() != nullptr ? parser_.firstNode()->findSibling("CFG-ROOT") : nullptr;
  if (cfgRoot_ == nullptr) {
    throw std::runtime_error(std::string(kSetupXml) + " has no CFG-ROOT element.");
  }
  currentNode_ = cfgRoot_;
  languageDialog_ = std::make_unique<CLanguageDialog>(cfgRoot_);
}

void CMainFrame::OnCommand(int command, FrameHost& host) {
  if (command == kAskLanguageCommand) {
    host.EndWelcome();
    if (host.RunLanguageDialog(*languageDialog_)) {
      currentNode_ = cfgRoot_->getChild(languageDialog_->GetLanguage());
      // Posted rather than run here, so the language command can finish before the wizard's modal
      // run starts.
      host.PostCommand(kRunWizardCommand);
    } else {
      host.Close();
    }
  } else if (command == kRunWizardCommand) {
    host.ShowMaximized();
    host.RunWizard(currentNode_, setupXml_);
    host.Close();
  }
}

bool CSetupApp::InitInstance() {
  if (!IsFileExist(kSetupXml, fs_)) {
    ShowSetupBox("The Setup Program was Damage, Please Download it again!", kErrorIcon);
    return false;
  }
  // The product counts as running while the installed manager holds its single-instance name, as
  // well as while another installer holds the running marker. The manager is looked at first: the
  // marker, once taken, stays with this process.
  while (
      platform::IsProcessMarkerHeld(kManagerInstanceName) ||
      !MutexRunning(nullptr, platform::Cp936(u8"桥景通系统已经运行！"), true, kRunningMarkerName)) {
    // Retry evaluates the whole condition again, the manager first; any other answer ends the
    // start-up.
    if (ShowSetupBox("Quaynet is running,Please shut down QuayNet !", kErrorIcon,
                     platform::MessageBoxButtons::kRetryCancel,
                     1) != platform::MessageBoxButton::kRetry) {
      return false;
    }
  }
  // Whoever may write the machine's registry may install.
  if (registry_.CreateKey(platform::kHKeyLocalMachine, "SOFTWARE") != platform::RegStatus::kOk) {
    ShowSetupBox(platform::Cp936(u8"您没有本机的系统管理员权限,无法正确安装程序！"), kErrorIcon);
    return false;
  }
  // Comes after the checks above, so a start refused by one of them never gets to the template.
  const std::optional<std::string> setupXml = RestoreSetupTemplate(fs_);
  if (!setupXml) {
    ShowSetupBox("<Parser::parse> unable to open file " + std::string(kSetupXml), kErrorIcon);
    return false;
  }
  try {
    // Both the expansion and the frame's constructor may throw. The pointer is assigned only after
    // both succeed, so after a caught error mainFrame() is still null.
    mainFrame_ =
        std::make_unique<CMainFrame>(ExpandSetupVariables(*setupXml, StartupVariables(), fs_));
  } catch (const std::runtime_error& error) {
    ShowSetupBox(error.what(), kErrorIcon);
    return false;
  }
  return true;
}
