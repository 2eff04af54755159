/*
 * Fills the wizard's pages with their texts and carries out what the user does on them. Each
 * constructor copies its texts out of the XML tree, and OnInitDialog later writes them to the view
 * and keeps a pointer to it. Setters called before that only change members, which OnInitDialog
 * then reads; called afterwards, they also update the view. The finish page opens its targets
 * through the launcher and reports a refusal in a box.
 */
#include "setup/wizard_pages.h"

#include <initializer_list>
#include <utility>

#include "framework/files/file_utils.h"
#include "setup/setup_boxes.h"
#include "setup/shell_launcher.h"
#include "setup/text_functions.h"
#include "setup/xml/xml_node.h"

namespace pc = page_controls;

namespace {

// Reads the attributes of the page's element into the texts, in order; a missing element leaves
// them all empty.
void ReadPageTexts(const XML::Node* interfaceNode, const char* element,
                   std::initializer_list<std::pair<const char*, std::string*>> texts) {
  const XML::Node* page = interfaceNode != nullptr ? interfaceNode->getChild(element) : nullptr;
  if (page == nullptr) return;
  // An attribute that is absent comes back as an empty text and overwrites what the string held,
  // whereas a missing element returns above and leaves the strings untouched. A text with a
  // default must therefore not be read straight into its member.
  for (const auto& [attribute, text] : texts) *text = page->getAttribute(attribute);
}

}  // namespace

CStepOne::CStepOne(const XML::Node* interfaceNode) {
  ReadPageTexts(interfaceNode, "One",
                {{"Welcome", &welcome}, {"Prompt", &prompt}, {"Warning", &warning}});
}

void CStepOne::OnInitDialog(DialogView& view) {
  view_ = &view;
  view.SetControlText(pc::kWelcomeTitle, welcome);
  view.SetControlText(pc::kText, prompt);
  view.SetControlText(pc::kWarning, warning);
}

CStepTwo::CStepTwo(const XML::Node* interfaceNode) {
  ReadPageTexts(interfaceNode, "Two",
                {{"First", &first},
                 {"Installed", &installed},
                 {"Other", &other},
                 {"Main", &mainTitle},
                 {"Next", &next}});
}

void CStepTwo::OnInitDialog(DialogView& view) {
  view_ = &view;
  view.SetControlText(pc::kMainTitle, mainTitle);
  view.SetControlText(pc::kText, showInstalled_ ? installed : first);
  view.SetControlText(pc::kOtherText, other);
  view.SetControlText(pc::kNextText, next);
}

// Fills the markers into the member itself, so they are gone after the first call with the flag
// set and later values would find nothing to replace. Line breaks go in last: "Version
// _$InstalledVer_$EntNew: _$NewVer" with 1.0 and 2.0 becomes "Version 1.0", a line break, "New:
// 2.0".
void CStepTwo::ShowInstalledInfo(const std::string& installedDate,
                                 const std::string& installedVersion, const std::string& newVersion,
                                 bool isInstalled) {
  if (!isInstalled) return;
  installed = ReplaceAll(installed, "_$InstalledDate", installedDate, true);
  installed = ReplaceAll(installed, "_$InstalledVer", installedVersion, true);
  installed = ReplaceAll(installed, "_$NewVer", newVersion, true);
  installed = ReplaceAll(installed, "_$Ent", "\r\n", true);
  showInstalled_ = true;
  if (view_ != nullptr) view_->SetControlText(pc::kText, installed);
}

CStepThree::CStepThree(const XML::Node* interfaceNode) {
  ReadPageTexts(interfaceNode, "Three",
                {{"Prompt", &prompt},
                 {"Select", &select},
                 {"Group", &group},
                 {"Browse", &browse},
                 {"Main", &mainTitle},
                 {"NoSelect", &noSelect}});
}

void CStepThree::OnInitDialog(DialogView& view) {
  view_ = &view;
  view.SetControlText(pc::kText, prompt);
  view.SetControlText(pc::kSelectText, fixed_ ? noSelect : select);
  view.SetControlText(pc::kFolderGroup, group);
  view.SetControlText(pc::kBrowse, browse);
  view.SetControlText(pc::kMainTitle, mainTitle);
  view.EnableControl(pc::kBrowse, !fixed_);
  view.SetControlText(pc::kFolderEdit, folder);
}

// While a view is attached, its edit holds the current folder and the member is brought up to date
// from it; before that the member alone counts.
std::string CStepThree::GetFolder() {
  if (view_ != nullptr) folder = view_->ControlText(pc::kFolderEdit);
  return folder;
}

void CStepThree::SetFolder(const std::string& newFolder, bool fixed) {
  folder = newFolder;
  fixed_ = fixed;
  // Without a view the two members are enough, since OnInitDialog derives the Browse state, the
  // select text and the edit from them.
  if (view_ == nullptr) return;
  if (fixed) {
    view_->EnableControl(pc::kBrowse, false);
    view_->SetControlText(pc::kSelectText, noSelect);
  }
  view_->SetControlText(pc::kFolderEdit, folder);
}

void CStepThree::OnBrowse() {
  // The browser works on a copy that goes in as the preselected folder and comes out as the
  // choice, so a cancelled browse cannot spoil the page's folder.
  std::string chosen = GetFolder();
  if (!GetDirectory(0, chosen, "")) return;
  folder = chosen;
  if (view_ != nullptr) view_->SetControlText(pc::kFolderEdit, folder);
}

CStepFour::CStepFour(const XML::Node* interfaceNode) {
  ReadPageTexts(interfaceNode, "Four",
                {{"Confirm", &confirm},
                 {"Installing", &installing},
                 {"File", &file},
                 {"Directory", &directory},
                 {"Main", &mainTitle}});
}

void CStepFour::OnInitDialog(DialogView& view) {
  view_ = &view;
  view.SetControlText(pc::kText, confirm);
  view.SetControlText(pc::kMainTitle, mainTitle);
  view.SetProgressRange(pc::kProgressBar, 0, kProgressRange);
  // Both lines stay hidden until the first ShowProgress, so the page opens with the confirm text
  // and no empty captions.
  view.ShowControl(pc::kFileLine, false);
  view.ShowControl(pc::kDirectoryLine, false);
}

void CStepFour::ShowInstalling() {
  if (view_ != nullptr) view_->SetControlText(pc::kText, installing);
}

// Shows both lines on every call, because ShowStepText may have hidden the folder line in between.
// The captions are joined to the names without a separator, so any space must be part of the
// caption: "File: " and "a.txt" give "File: a.txt". Half way is position 5000.
void CStepFour::ShowProgress(const std::string& folder, const std::string& fileName, int position) {
  if (view_ == nullptr) return;
  view_->ShowControl(pc::kDirectoryLine, true);
  view_->ShowControl(pc::kFileLine, true);
  view_->SetControlText(pc::kDirectoryLine, directory + folder);
  view_->SetControlText(pc::kFileLine, file + fileName);
  view_->SetProgressPosition(pc::kProgressBar, position);
}

// Does not show the file line itself, so it relies on an earlier ShowProgress to have made that
// line visible.
void CStepFour::ShowStepText(const std::string& text) {
  if (view_ == nullptr) return;
  view_->ShowControl(pc::kDirectoryLine, false);
  view_->SetControlText(pc::kFileLine, text);
}

CStepFive::CStepFive(const XML::Node* interfaceNode, ShellLauncher& launcher, int windowsVersion)
    : launcher_(launcher), windowsVersion_(windowsVersion) {
  ReadPageTexts(interfaceNode, "Five",
                {{"ReadMe", &readMe},
                 {"RunNow", &runNow},
                 {"Prompt", &prompt},
                 {"Main", &mainTitle},
                 {"CardDriver", &cardDriver}});
  // Read through a local string so that an absent or empty CannotOpen attribute leaves the
  // built-in English sentence in place.
  std::string shown;
  ReadPageTexts(interfaceNode, "Five", {{"CannotOpen", &shown}});
  if (!shown.empty()) cannotOpen = shown;
}

void CStepFive::OnInitDialog(DialogView& view) {
  view_ = &view;
  view.SetControlText(pc::kReadMeOption, readMe);
  view.SetControlText(pc::kRunNowOption, runNow);
  view.SetControlText(pc::kMainTitle, mainTitle);
  view.SetControlText(pc::kCardDriverPrompt, prompt);
  view.SetCheck(pc::kReadMeOption, readMeOption);
  view.SetCheck(pc::kRunNowOption, runNowOption);
  // An option without a caption is hidden and switched off, or its default of true would still
  // count as a tick the user never saw.
  if (readMe.empty()) {
    view.ShowControl(pc::kReadMeOption, false);
    readMeOption = false;
  }
  if (runNow.empty()) {
    view.ShowControl(pc::kRunNowOption, false);
    runNowOption = false;
  }
  // The limit itself is excluded: code 410 shows the hint and the link, code 500 hides both.
  const bool showCardDriver = windowsVersion_ < 500;
  view.ShowControl(pc::kCardDriverPrompt, showCardDriver);
  view.ShowControl(pc::kCardDriverLink, showCardDriver);
  link.SetLink(cardDriver);
  view.SetControlText(pc::kCardDriverLink, link.link());
}

void CStepFive::SetFinishTargets(const std::string& readMeTarget, const std::string& program) {
  readMeFile = readMeTarget;
  runNowProgram = program;
}

// Takes the ticks from the view at the moment of finishing; without a view the option members
// decide as they stand. An option also needs a target, so SetFinishTargets must come first or
// nothing is opened or run. The ReadMe is handed over before the program is started.
void CStepFive::RunFinishActions() {
  if (view_ != nullptr) {
    readMeOption = !readMe.empty() && view_->IsChecked(pc::kReadMeOption);
    runNowOption = !runNow.empty() && view_->IsChecked(pc::kRunNowOption);
  }
  if (readMeOption && !readMeFile.empty()) OpenForUser(readMeFile);
  if (runNowOption && !runNowProgram.empty()) launcher_.Run(runNowProgram);
}

void CStepFive::OnLinkClicked() {
  if (!link.link().empty()) OpenForUser(link.link());
}

void CStepFive::OpenForUser(const std::string& target) {
  // The same refusal whether the opener fails at once or after the page went on. The opening is
  // at work as long as the launcher keeps its refusal to say, and told while its box shows.
  const std::string refusal = ReplaceAll(cannotOpen, "_$Path", target, true);
  // Captures by value and not the page, so the launcher can keep the callback and call it later.
  // The atWork token is not used in the body; it is there to live exactly as long as the callback
  // and its copies.
  const auto refuse = [refusal, openings = openings_, atWork = openings_.Opening()] {
    const OpeningsAtWork::Token telling = openings.Telling();
    ShowSetupBox(refusal, platform::MessageBoxIcon::kError);
  };
  // A false return means the opening failed at once, and the box is then shown from here, before
  // OpenForUser returns.
  if (!launcher_.OpenWatching(target, refuse)) refuse();
}
