// CMainWnd's installation engine: the previous installation, the install folder, the start of
// the copy and the steps after it.
#include <cstdint>
#include <vector>

#include "framework/files/file_utils.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/modules.h"
#include "qvplatform/paths.h"
#include "setup/crypt_module.h"
#include "setup/global_key.h"
#include "setup/main_wnd.h"
#include "setup/registry_key.h"
#include "setup/setup_boxes.h"
#include "setup/shortcuts.h"
#include "setup/system_folders.h"
#include "setup/system_utilities.h"
#include "setup/xml/xml_node.h"

namespace {

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kIeExtensionsKey[] = "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\";

// Files of an older installation that this one no longer ships.
constexpr const char* kObsoleteFiles[] = {
    "SysData\\FilesToBeDownloaded.txt",
    "Bin\\QVGuardEdit.dll",
    "Bin\\msxml4.dll",
    "Bin\\msxml4r.dll",
};

// The text of a path Setup.xml or the registry put outside the folder it belongs in.
std::string OutsideFolderText(const std::string& path, const std::string& folder) {
  return path + ": this path lies outside " + folder + " and is left alone.";
}

std::vector<std::string> ListOf(const SetupSettings& settings, const char* name) {
  std::vector<std::string> list;
  SplitString(SettingOf(settings, name), list, kListSeparator);
  return list;
}

}  // namespace

void CMainWnd::LoadSetupSettings() { settings_ = ReadSetupSettings(languageNode_); }

void CMainWnd::FindPreviousInstall() {
  LoadSetupSettings();
  std::string installedDate, installedVersion, proposedFolder;
  const std::string oldReg = SettingOf(settings_, "OldReg");
  // An empty key path would name the root key itself, which no installation records.
  CRegistryKey previous(platform::kHKeyLocalMachine, oldReg, kRegSz, env_.registry);
  const bool installed = !oldReg.empty() && previous.opened;
  if (installed) {
    installedDate = previous.GetString("InstallDate");
    const std::string oldPath = previous.GetString("InstallPath");
    installedVersion = previous.GetString("Version");
    globalKey_ = previous.GetString("GlobalKey");
    // Only under a recorded folder: an empty one would name files of the current folder.
    if (!oldPath.empty()) {
      const std::string folder = platform::WithClosingSeparator(oldPath);
      for (const char* file : kObsoleteFiles) (void)env_.fs.DeleteFile(folder + file);
    }
    proposedFolder = oldPath;
  } else {
    proposedFolder = SettingOf(settings_, "Default");
    globalKey_ = MakeInstallationGlobalKey(
        platform::JoinPath(env_.currentDir, SettingOf(settings_, "EncodeModule")), env_.fs);
  }
  variables_["_$GlobalKey"] = globalKey_;
  two_->ShowInstalledInfo(installedDate, installedVersion, SettingOf(settings_, "Version"),
                          installed);
  three_->SetFolder(proposedFolder, installed);
}

void CMainWnd::SetInstallFolder() {
  installPath_ = platform::WithClosingSeparator(three_->GetFolder());
  if (installPath_.empty()) installPath_ = "/";
  variables_["_$InstallingPath"] = installPath_.substr(0, installPath_.size() - 1);
  // The folder is made when the copy starts (StartInstall), not here: the user may still go back
  // and choose another, or the install may be refused, and neither leaves an empty folder behind.
}

void CMainWnd::RemovePreviousInstall(const std::string& uninstallName) {
  CRegistryKey entry(platform::kHKeyLocalMachine, kUninstallKey + uninstallName, kRegSz,
                     env_.registry);
  const std::string deskLink = entry.GetString("DeskLink");
  const std::string progFolder = entry.GetString("ProgFolder");
  const std::string programs = GetProgramsFolder(env_.registry);
  const std::string desktop = GetDesktopFolder(env_.registry);
  if (!progFolder.empty()) {
    const std::string folder = platform::JoinPath(programs, progFolder);
    if (IsInsideFolder(programs, folder) && !platform::PathsEqual(folder, programs)) {
      RemoveFolder(folder, env_.fs);
    } else {
      ShowSetupBox(OutsideFolderText(folder, programs), platform::MessageBoxIcon::kError);
    }
  }
  if (!deskLink.empty()) {
    const std::string file = platform::JoinPath(desktop, deskLink + kShortcutExtension);
    if (IsInsideFolder(desktop, file)) {
      (void)env_.fs.DeleteFile(file);
    } else {
      ShowSetupBox(OutsideFolderText(file, desktop), platform::MessageBoxIcon::kError);
    }
  }
  CRegistryKey run(platform::kHKeyLocalMachine, kRunKey, kRegSz, env_.registry);
  run.DeleteValue("QvPortal");
  // The shortcut of the product's older client, on the desktop and in the programs menu.
  const std::string olderShortcut = platform::Cp936(u8"远帆银行桥景通") + kShortcutExtension;
  for (const std::string& folder : {desktop, programs}) {
    if (!folder.empty()) (void)env_.fs.DeleteFile(platform::JoinPath(folder, olderShortcut));
  }
}

void CMainWnd::StartInstall() {
  // The copy walks the installer's folder: an install folder inside it would be copied into
  // itself without end.
  if (IsInsideFolder(env_.currentDir, installPath_)) {
    ShowSetupBox(insideInstaller + "\n" + installPath_, platform::MessageBoxIcon::kError);
    return;
  }
  // A link or special file in the package would be copied as what it points to.
  if (const std::string refusal = CheckPackage(env_.currentDir, env_.fs, packageRefusals);
      !refusal.empty()) {
    ShowSetupBox(refusal, platform::MessageBoxIcon::kError);
    return;
  }
  // Setup.xml's text of this run with the install folder and the key, read again. It comes
  // before anything of the previous installation goes, so that a refusal changes nothing.
  const std::string setupXml = ExpandSetupVariables(env_.setupXml, variables_, env_.fs);
  auto parser = std::make_unique<XML::Parser>(env_.fs);
  try {
    parser->parseBytes(setupXml, kSetupXml);
  } catch (const std::runtime_error& error) {
    ShowSetupBox(error.what(), platform::MessageBoxIcon::kError);
    return;
  }
  XML::Node* root = parser->firstNode() ? parser->firstNode()->findSibling("CFG-ROOT") : nullptr;
  XML::Node* language =
      root != nullptr && languageNode_ != nullptr ? root->getChild(languageNode_->name) : nullptr;
  if (language == nullptr) {
    ShowSetupBox(std::string(kSetupXml) + " has no section for the chosen language.",
                 platform::MessageBoxIcon::kError);
    return;
  }
  parser_ = std::move(parser);
  languageNode_ = language;
  LoadSetupSettings();
  if (const std::string other = OtherInstallationRecorded(); !other.empty()) {
    ShowSetupBox(other, platform::MessageBoxIcon::kError);
    return;
  }
  RemovePreviousInstall(SettingOf(settings_, "UninstallName"));
  five_->SetFinishTargets(SettingOf(settings_, "ReadMe"), SettingOf(settings_, "ExeFile"));

  CopyParameters parameters{&env_.progress, env_.currentDir, installPath_, packageRefusals};
  {
    CCryptModule crypt(platform::JoinPath(env_.currentDir, SettingOf(settings_, "EncodeModule")),
                       globalKey_, env_.fs);
    if (!crypt.IsLoaded()) {
      ShowSetupBox("LoadLibrary QVCrypt.dll fail !", platform::MessageBoxIcon::kError);
      return;
    }
    std::string unprotectedFiles;
    for (const std::string& entry : ListOf(settings_, "ToEncodeFile")) {
      // An empty entry would name the installer's own folder.
      if (entry.empty()) continue;
      const std::string folder = env_.currentDir + entry;
      if (IsInsideFolder(env_.currentDir, folder)) {
        for (const std::string& file : crypt.ProtectFolder(folder)) unprotectedFiles += "\n" + file;
      } else {
        ShowSetupBox(OutsideFolderText(folder, env_.currentDir), platform::MessageBoxIcon::kError);
      }
    }
    // The copy goes on, but the operator must know which files it installs unprotected.
    if (!unprotectedFiles.empty()) {
      ShowSetupBox(unprotected + unprotectedFiles, platform::MessageBoxIcon::kWarning);
    }
  }
  // Every missing level is created; a failure shows later, when the copy cannot write.
  if (!env_.fs.Exists(installPath_)) (void)env_.fs.CreateFolder(installPath_);
  WaitForWorker();
  gate_ = std::make_unique<WorkerGate>();
  job_ = std::make_unique<CopyJob>(parameters, *gate_, SettingOf(settings_, "System32"),
                                   GetSystemDir(), env_.fs);
  copying_ = true;
  worker_ = std::thread([job = job_.get()] { job->Run(); });
  four_->ShowInstalling();
  env_.window.Controls().EnableControl(wizard_controls::kBack, false);
  env_.window.Controls().EnableControl(wizard_controls::kNext, false);
}

int CMainWnd::OnCopyProgress(const CopyProgress& message) {
  if (message.lParam > 0) {
    copying_ = false;
    EndDialog(kDialogCancel);
    return -1;
  }
  four_->ShowProgress(message.folder, message.file, static_cast<int>(message.wParam));
  if (message.wParam < kCopyFinished) return 0;

  copying_ = false;
  for (const std::string& file :
       {env_.installerFileName, std::string(kSetupXml), std::string(kSetupBak)}) {
    if (!file.empty()) (void)env_.fs.DeleteFile(installPath_ + file);
  }
  CancelDeleteAtRestart(installPath_ + SettingOf(settings_, "UnFile"));
  four_->ShowStepText(registry);
  if (!WriteConfiguredRegistry()) {
    EndDialog(kDialogCancel);
    return -1;
  }
  if (SettingOf(settings_, "Link") == "True") {
    four_->ShowStepText(link);
    CreateLinks(languageNode_->getChild("Link"), env_.fs);
  }
  for (const std::string& entry : ListOf(settings_, "Reg")) {
    if (!entry.empty()) RegisterDll(platform::JoinPath(GetSystemDir(), entry));
  }
  currentStep_ = 5;
  ShowStep(5);
  return 0;
}

bool CMainWnd::WriteConfiguredRegistry() {
  // The installation is incomplete without its registry values: the run must say so and why.
  const auto write = [this](const std::string& path, const XML::Node* tree,
                            platform::RegRoot root) {
    if (WriteRegistryTree(path, tree, root, env_.registry)) return true;
    ShowSetupBox("The registry values under " + path +
                     " could not be written; the installation is not complete.",
                 platform::MessageBoxIcon::kError);
    return false;
  };
  if (const XML::Node* groups = languageNode_->getChild("Registry")) {
    for (const XML::Node* group = groups->firstChild.get(); group != nullptr;
         group = group->nextSibling.get()) {
      if (group->kind != XML::NODE_ELEMENT) continue;
      if (!write(group->getAttribute("Path"), group->firstChild.get(),
                 GetRootKey(group->getAttribute("HKEY")))) {
        return false;
      }
    }
  }
  if (const XML::Node* uninstall = languageNode_->getChild("Uninstall")) {
    if (!write(uninstall->getAttribute("Path"), uninstall->firstChild.get(),
               GetRootKey(uninstall->getAttribute("HKEY")))) {
      return false;
    }
  }
  const XML::Node* extension = languageNode_->getChild("IeExtension");
  if (SettingOf(settings_, "IeExtension") == "True" && extension != nullptr) {
    if (!write(kIeExtensionsKey + extension->getAttribute("GUID"), extension->firstChild.get(),
               platform::kHKeyLocalMachine)) {
      return false;
    }
  }
  return true;
}

std::string CMainWnd::OtherInstallationRecorded() const {
  // A Setup.xml expanded by an earlier run for another installation, with no template to restore
  // it from, would register that installation's folder and key: what the sections record is
  // checked against this installation before anything changes.
  struct Recorded {
    const XML::Node* values;  // the first value node of the key
    const char* name;
    bool isFolder;  // compared as a folder with the install folder, else with the key
  };
  std::vector<Recorded> recorded;
  const std::string oldReg = SettingOf(settings_, "OldReg");
  if (const XML::Node* groups = languageNode_->getChild("Registry"); groups && !oldReg.empty()) {
    for (const XML::Node* group = groups->firstChild.get(); group != nullptr;
         group = group->nextSibling.get()) {
      if (group->kind == XML::NODE_ELEMENT &&
          GetRootKey(group->getAttribute("HKEY")) == platform::kHKeyLocalMachine &&
          platform::PathsEqual(platform::WithClosingSeparator(group->getAttribute("Path")),
                               platform::WithClosingSeparator(oldReg))) {
        recorded.push_back({group->firstChild.get(), "InstallPath", true});
        recorded.push_back({group->firstChild.get(), "GlobalKey", false});
      }
    }
  }
  if (const XML::Node* uninstall = languageNode_->getChild("Uninstall")) {
    recorded.push_back({uninstall->firstChild.get(), "InstallLocation", true});
  }
  for (const Recorded& entry : recorded) {
    for (const XML::Node* node = entry.values; node != nullptr; node = node->nextSibling.get()) {
      if (node->kind != XML::NODE_ELEMENT || node->hasElementChildren()) continue;
      std::string name = node->getAttribute("Name");
      if (name.empty()) name = node->name;
      if (!platform::PathsEqual(name, entry.name)) continue;
      const std::string value = node->getText();
      if (entry.isFolder ? platform::PathsEqual(platform::WithClosingSeparator(value), installPath_)
                         : value == globalKey_) {
        continue;
      }
      return std::string(kSetupXml) + " would record " +
             (entry.isFolder
                  ? value + " as " + entry.name + ", not the install folder " + installPath_
                  : "another installation's " + std::string(entry.name)) +
             ": it holds another installation's values, and its template " + kSetupBak +
             " could not be read to restore it. Nothing was installed.";
    }
  }
  return {};
}

bool CMainWnd::RegisterDll(const std::string& path) {
  // The module layer loads only libraries of the installation or of the installer's folder.
  platform::ModuleHandle module = platform::LoadModule(path);
  if (module == nullptr) return false;
  using RegisterServer = int32_t (*)();
  const auto entry =
      reinterpret_cast<RegisterServer>(platform::BindByName(module, "DllRegisterServer"));
  const bool ok = entry != nullptr && entry() >= 0;
  platform::FreeModule(module);
  return ok;
}
