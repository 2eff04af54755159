// The installer's start-up, main frame and language choice.
//
// CSetupApp::InitInstance checks that the installation can proceed (Setup.xml in the current
// folder, the product not running, the machine's registry writable), restores Setup.xml from its
// template, replaces the start-up variables and makes the main frame, which reads the text so
// made (in memory: a package folder that cannot be written changes nothing of it). The
// frame then fades in its welcome picture, asks for the language (command 32800) and runs the
// wizard (command 32801); when the wizard ends the program closes.
//
// The running marker "QuayView MutexRunning" is held from the start-up to the end of the process,
// so a second installer, or the product, sees it. Window thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "qvplatform/file_system.h"
#include "qvplatform/registry.h"
#include "setup/dialog_view.h"
#include "setup/xml/xml_parser.h"

// The title of the installer's frame, and the caption of its boxes, which have none of their own.
inline constexpr char kSetupTitle[] = "Setup";

// Commands posted to the main frame.
inline constexpr int kAskLanguageCommand = 32800;
inline constexpr int kRunWizardCommand = 32801;

// Control numbers of the language dialog.
namespace language_controls {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kPrompt = 1009;
inline constexpr int kLanguageList = 1015;
}  // namespace language_controls

class CLanguageDialog {
 public:
  // The languages are the children of CFG-ROOT (whatever their kind), by name.
  explicit CLanguageDialog(const XML::Node* cfgRoot);

  // Fills the list with every language's DisplayName, preselects the system's language and shows
  // its texts.
  bool OnInitDialog(DialogView& view, const std::string& systemLanguage);
  // The list's selection changed: the language whose DisplayName equals the list's text (the
  // first in name order) becomes the chosen one, and its texts show.
  void OnSelchangeLanguage();
  const std::string& GetLanguage() const { return language_; }

 private:
  // Caption, prompt and buttons of the chosen language ("##" in the buttons becomes "&"); nothing
  // changes when no language has that name.
  void ApplyLanguageTexts();

  std::map<std::string, std::map<std::string, std::string>> languages_;
  std::string language_;
  DialogView* view_ = nullptr;
};

// The welcome picture's fade-in: one step per timer tick, from transparent to opaque in 100.
class CWelcomeFade {
 public:
  // The alpha (0 to 255) after one more tick.
  int OnTimer();
  bool Complete() const { return level_ >= kSteps; }

  static constexpr int kSteps = 100;

 private:
  int level_ = 0;
};

// What the frame asks of its window layer.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  virtual void EndWelcome() = 0;
  // Runs the language dialog modally; true for OK.
  virtual bool RunLanguageDialog(CLanguageDialog& dialog) = 0;
  virtual void PostCommand(int command) = 0;
  virtual void ShowMaximized() = 0;
  // Runs the wizard modally for the language's element (null when the chosen language has none);
  // `setupXml` is Setup.xml's text after the start-up pass, which the install expands again.
  virtual void RunWizard(XML::Node* languageNode, const std::string& setupXml) = 0;
  virtual void Close() = 0;
};

class CMainFrame {
 public:
  // Reads Setup.xml from its bytes after the start-up pass; std::runtime_error with the reader's
  // text when it cannot, or when it has no CFG-ROOT element.
  explicit CMainFrame(std::string setupXml);

  // Commands 32800 and 32801; others are ignored.
  void OnCommand(int command, FrameHost& host);

  XML::Node* cfgRoot() const { return cfgRoot_; }
  XML::Node* currentNode() const { return currentNode_; }
  CLanguageDialog& languageDialog() { return *languageDialog_; }

 private:
  std::string setupXml_;
  XML::Parser parser_;
  XML::Node* cfgRoot_ = nullptr;
  XML::Node* currentNode_ = nullptr;
  std::unique_ptr<CLanguageDialog> languageDialog_;
};

class CSetupApp {
 public:
  explicit CSetupApp(platform::FileSystem& fs = platform::DefaultFileSystem(),
                     platform::Registry& registry = platform::ProcessRegistry())
      : fs_(fs), registry_(registry) {}

  // The start-up checks and the preparation of Setup.xml; false (after its message) when the
  // program must end.
  bool InitInstance();
  CMainFrame* mainFrame() const { return mainFrame_.get(); }

 private:
  platform::FileSystem& fs_;
  platform::Registry& registry_;
  std::unique_ptr<CMainFrame> mainFrame_;
};

// The name and text of the running marker.
inline constexpr char kRunningMarkerName[] = "QuayView MutexRunning";
