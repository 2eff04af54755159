// The five pages of the installer's wizard: welcome, first or repeated installation, install
// folder, progress and finish. Every text comes from the page's element under "Interface" of the
// chosen language in Setup.xml (a missing element or attribute gives empty texts). Each page
// shows itself through a DialogView attached at OnInitDialog; calls made before that keep their
// values and show them then. Window thread only.
#pragma once

#include <string>

#include "setup/dialog_view.h"
#include "setup/hyperlink.h"
#include "setup/openings_at_work.h"

namespace XML {
class Node;
}
class ShellLauncher;

// Control numbers of the pages' templates.
namespace page_controls {
inline constexpr int kBrowse = 1001;
inline constexpr int kPicturePageFive = 1005;
inline constexpr int kPicturePageOne = 1006;
inline constexpr int kMainTitle = 1008;
inline constexpr int kText = 1009;
inline constexpr int kWarning = 1010;
inline constexpr int kReadMeOption = 1011;
inline constexpr int kRunNowOption = 1012;
inline constexpr int kCardDriverLink = 1013;
inline constexpr int kCardDriverPrompt = 1014;
inline constexpr int kWelcomeTitle = 1018;
inline constexpr int kNextText = 1019;
inline constexpr int kOtherText = 1020;
inline constexpr int kFolderGroup = 1021;
inline constexpr int kFolderEdit = 1022;
inline constexpr int kSelectText = 1023;
inline constexpr int kProgressBar = 1024;
inline constexpr int kFileLine = 1025;
inline constexpr int kDirectoryLine = 1026;
inline constexpr int kHeaderPicture = 1028;
}  // namespace page_controls

// The range of the progress bar: ten-thousandths.
inline constexpr int kProgressRange = 10000;

class CStepPage {
 public:
  virtual ~CStepPage() = default;
  // Attaches the view (which must outlive the page's use of it) and writes the texts.
  virtual void OnInitDialog(DialogView& view) = 0;

 protected:
  DialogView* view_ = nullptr;
};

class CStepOne final : public CStepPage {
 public:
  explicit CStepOne(const XML::Node* interfaceNode);
  void OnInitDialog(DialogView& view) override;

  std::string welcome, prompt, warning;
};

class CStepTwo final : public CStepPage {
 public:
  explicit CStepTwo(const XML::Node* interfaceNode);
  void OnInitDialog(DialogView& view) override;
  // With the flag, the Installed text with "_$InstalledDate", "_$InstalledVer", "_$NewVer" and
  // "_$Ent" filled in (in that order) replaces the First text; without it nothing changes.
  void ShowInstalledInfo(const std::string& installedDate, const std::string& installedVersion,
                         const std::string& newVersion, bool installed);

  std::string first, installed, other, mainTitle, next;

 private:
  bool showInstalled_ = false;
};

class CStepThree final : public CStepPage {
 public:
  explicit CStepThree(const XML::Node* interfaceNode);
  void OnInitDialog(DialogView& view) override;
  // The folder as the edit holds it.
  std::string GetFolder();
  // Sets and shows the folder; a fixed folder (a previous installation's) disables Browse and
  // shows the NoSelect text.
  void SetFolder(const std::string& folder, bool fixed);
  // Whether the folder is a previous installation's, which cannot be changed.
  bool fixed() const { return fixed_; }
  // The Browse button: the folder browser preselects the folder; a choice (with a closing
  // separator) replaces it, Cancel changes nothing.
  void OnBrowse();

  std::string prompt, select, group, browse, mainTitle, noSelect;
  std::string folder;

 private:
  bool fixed_ = false;
};

class CStepFour final : public CStepPage {
 public:
  explicit CStepFour(const XML::Node* interfaceNode);
  void OnInitDialog(DialogView& view) override;
  void ShowInstalling();
  // Directory + folder and File + file on their lines, the bar at position (0 to 10000).
  void ShowProgress(const std::string& folder, const std::string& file, int position);
  // A finishing step's text on the file line; the folder line is hidden.
  void ShowStepText(const std::string& text);

  std::string confirm, installing, file, directory, mainTitle;
};

class CStepFive final : public CStepPage {
 public:
  // `windowsVersion` is GetWinVersion's code: below 500 the card-driver hint and link show.
  CStepFive(const XML::Node* interfaceNode, ShellLauncher& launcher, int windowsVersion);
  void OnInitDialog(DialogView& view) override;
  void SetFinishTargets(const std::string& readMeFile, const std::string& runNowProgram);
  // Opens the ReadMe file and starts the program when their options are ticked (a hidden option
  // counts as off); a ReadMe that cannot be opened is named in an error box.
  void RunFinishActions();
  // The card-driver link was clicked: its text is opened as a target (named in an error box when
  // it cannot be).
  void OnLinkClicked();
  // The page's openings still at work, which the program waits for before it ends.
  const OpeningsAtWork& openings() const { return openings_; }

  std::string readMe, runNow, prompt, mainTitle, cardDriver;
  // The box of a target that cannot be opened ("_$Path" stands for it); English where Setup.xml
  // has none.
  std::string cannotOpen = "_$Path could not be opened (no program to open it was found).";
  bool readMeOption = true;
  bool runNowOption = true;
  std::string readMeFile, runNowProgram;
  CHyperLink link;  // control 1013, its target the CardDriver text

 private:
  void OpenForUser(const std::string& target);

  ShellLauncher& launcher_;
  int windowsVersion_;
  OpeningsAtWork openings_;
};
