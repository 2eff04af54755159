// The installer with its windows on a real X display, as an operator runs it: `setup`'s window
// road (setup/window/window_road.h) in a copy of the built installer package, driven with QTest
// from an operator thread while the road runs its own loops, in Simplified Chinese, Traditional
// Chinese and English. Each form is saved as a screenshot and passes the layout check; the texts
// shown are those of the package's Setup.xml in the language chosen. The installed QVSdkManager
// then runs from the installed tree against the simulated bank (tools/install_and_run.sh).
//
// The road holds the installer's running marker for the rest of its process, so each test runs
// one road (ctest runs each test in a process of its own); a previous installation is made by the
// program `setup` of the package itself, run without windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "installation/built_paths.h"
#include "installation/test_installation.h"
#include "platform/scoped_environment.h"
#include "qvplatform/child_process.h"
#include "qvplatform/file_system.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"
#include "qvplatform/text_convert.h"
#include "setup/setup_configuration.h"
#include "setup/shell_launcher.h"
#include "setup/system_folders.h"
#include "setup/window/window_road.h"
#include "setup/xml/xml_node.h"
#include "setup/xml/xml_parser.h"
#include "setup_road.h"
#include "support/layout_check.h"
#include "support/operator_thread.h"
#include "support/ui_driver.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ui_test::OperatorThread;
using ui_test::RecordingLauncher;
using ui_test::Shown;
using ui_test::Widget;

// The real file system, whose copy can be held just before one file takes its final name.
class HeldCopy final : public platform::ForwardingFileSystem {
 public:
  HeldCopy() : platform::ForwardingFileSystem(platform::DefaultFileSystem()) {}

  // Holds the copy when a file whose path ends in `suffix` is about to take its name.
  void HoldBefore(const std::string& suffix) { hold_.HoldAt(suffix); }
  bool Holding() { return hold_.Holding(); }
  void Release() { hold_.Release(); }

  platform::FsStatus RenameFile(std::string_view from, std::string_view to) override {
    hold_.At(to);
    return ForwardingFileSystem::RenameFile(from, to);
  }
  // The copy's files take their names here.
  platform::FsStatus WriteFileInTree(std::string_view root, std::string_view relative,
                                     std::string_view contents, int mode) override {
    hold_.At(platform::ToLinuxPath(std::string(root) + "/" + std::string(relative)));
    return ForwardingFileSystem::WriteFileInTree(root, relative, contents, mode);
  }

 private:
  ui_test::PathHold hold_;
};

std::string Utf8(const std::string& cp936) {
  return platform::ConvertText(cp936, 936, platform::kCodePageUtf8);
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text a label, a button or an edit shows, in UTF-8.
std::string TextOf(const char* name) {
  QWidget* widget = Widget(name);
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  return "<no text of " + std::string(name) + ">";
}

struct LanguageCase {
  const char* section;  // of Setup.xml
  const char* tag;      // of the screenshots
  const char* registryLanguage;
};
void PrintTo(const LanguageCase& language, std::ostream* out) { *out << language.section; }

const LanguageCase kLanguageCases[] = {{"CHS", "zh", "Simplified Chinese"},
                                       {"CHSBIG5", "zh_tw", "Traditional Chinese"},
                                       {"ENG", "en", "English"}};

class SetupWizardTest : public ::testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    if (ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
    copy_.emplace(installation_);
    root_ = copy_->root;
    installer_ = copy_->installer;
    target_ = copy_->target;
    setup_xml_.parse(QV_SETUP_XML);
  }

  void TearDown() override { copy_.reset(); }

  // A text of the package's Setup.xml in a language, in UTF-8: an attribute of the section
  // (element empty), of its Interface element or of a page element under it.
  std::string Text(const std::string& language, const std::string& element, const char* attribute) {
    const XML::Node* node = setup_xml_.firstNode()->findSibling("CFG-ROOT")->getChild(language);
    if (!element.empty()) node = node->getChild("Interface");
    if (!element.empty() && element != "Interface") node = node->getChild(element);
    return Utf8(node->getAttribute(attribute));
  }
  // The same as a button shows it: "##" is its mnemonic sign, which Qt does not show.
  std::string ButtonText(const std::string& language, const char* attribute) {
    std::string text = Text(language, "Interface", attribute);
    for (size_t at = text.find("##"); at != std::string::npos; at = text.find("##", at)) {
      text.replace(at, 2, "&");
    }
    return text;
  }

  // The package's setup without windows: a previous installation in English.
  void InstallWithoutWindows() { ASSERT_EQ(InstallOnConsole("ENG", {}), 0); }

  // The package's setup on its console in a language, with the locale variables given (the
  // others unset); its exit code, what it wrote in `output`.
  int InstallOnConsole(const std::string& language, const std::vector<std::string>& locale,
                       std::string* output = nullptr, const std::string& folder = "",
                       int expected = 0) {
    std::string written;
    platform::RunOptions options;
    options.time_limit = 180s;
    options.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "LC_ALL",  "LC_CTYPE",        "LANG"};
    options.set_environment = locale;
    options.set_environment.push_back("QVSDK_REGISTRY_DIR=" + root_ + "reg");
    const platform::RunResult result =
        platform::RunAndWait(installer_ + "/setup",
                             {"setup", "--console", "--language", language, "--folder",
                              folder.empty() ? target_ : folder},
                             written, options);
    EXPECT_EQ(result.exit_code, expected) << written;
    if (output != nullptr) *output = written;
    return result.exit_code;
  }

  // The installed manager against the simulated bank, by the run script, which posts the demo
  // request and checks the bank's answer.
  void RunInstalledManager() {
    std::string output;
    platform::RunOptions options;
    options.time_limit = 170s;
    const std::string source = QV_SOURCE_DIR;
    const std::string build = fs::path(QV_SYSDATA_DIR).parent_path().string();
    options.unset_environment = {"QVSDK_HOST_LIST_URL", "QVSDK_BANK_ROOTS"};
    // Below the system's ephemeral ports (from 32768), which other programs' connections hold
    // bound without listening: the run's probe would take such a port, and the start fail.
    const int port = 20000 + static_cast<int>(std::random_device()() % 12000);
    options.set_environment = {
        "QVSDK_INSTALLED=1",
        "QVSDK_INSTALL_DIR=" + target_,
        "QVSDK_REGISTRY_DIR=" + root_ + "reg",
        "QVSDK_DEMO_CHECK=1",
        "QVSDK_SERVICE_PORT=" + std::to_string(port),
        "TMPDIR=" + root_ + "tmp",
        "XDG_RUNTIME_DIR=" + root_ + "run",
        "LSAN_OPTIONS=suppressions=" + source + "/tests/support/sanitizer/lsan_suppressions.txt"};
    const platform::RunResult result = platform::RunAndWait(
        source + "/tools/install_and_run.sh", {"install_and_run.sh", build}, output, options);
    EXPECT_EQ(result.exit_code, 0) << output;
    EXPECT_NE(output.find("<RETCOD>0</RETCOD><"), std::string::npos) << output;
    EXPECT_NE(output.find("<ACCNBR>"), std::string::npos) << output;
  }

  std::string RegistryText(const std::string& key, const char* name) {
    platform::RegValue value;
    if (installation_.registry().QueryValue(platform::kHKeyLocalMachine, key, name, &value) !=
        platform::RegStatus::kOk) {
      return "<missing>";
    }
    return value.text;
  }

  // Files of the install folder the copy left half made: none should be there.
  std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(target_)) {
      if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
        found.push_back(entry.path().string());
      }
    }
    return found;
  }

  // Saves a window of the program and checks its layout (on the GUI thread).
  void Check(OperatorThread& op, const char* window, const std::string& shot) {
    op.Look([&] {
      QWidget* form = Widget(window);
      ASSERT_NE(form, nullptr) << window;
      const std::string name = "setup_" + shot + "_" + GetParam().tag;
      EXPECT_TRUE(ui_test::SaveScreenshot(*form, name)) << name;
      const std::vector<std::string> problems = ui_test::LayoutProblems(*form);
      std::string lines;
      for (const std::string& problem : problems) lines += problem + "\n";
      EXPECT_TRUE(problems.empty()) << name << ":\n" << lines;
    });
  }

  void Click(OperatorThread& op, const char* name) {
    op.Act([name] {
      if (QWidget* widget = Widget(name)) QTest::mouseClick(widget, Qt::LeftButton);
    });
  }

  bool OnPage(OperatorThread& op, int step, std::chrono::milliseconds limit = 30s) {
    const std::string page = "Step" + std::to_string(step);
    return op.WaitFor([&] { return Shown("WizardFrm") && Shown(page.c_str()); }, limit);
  }

  // The welcome picture: a splash without a frame, shown long enough to be seen, centred.
  void WelcomeSplash(OperatorThread& op) {
    ASSERT_TRUE(op.WaitFor([] { return Shown("WelcomeFrm"); })) << "no welcome picture";
    op.Look([&] {
      QWidget* welcome = Widget("WelcomeFrm");
      ASSERT_NE(welcome, nullptr);
      EXPECT_TRUE(welcome->windowFlags() & Qt::FramelessWindowHint)
          << welcome->windowFlags().toInt();
      // The window manager drew no frame around it.
      EXPECT_EQ(welcome->frameGeometry(), welcome->geometry());
      const QRect screen = welcome->screen()->geometry();
      EXPECT_LE(std::abs(welcome->geometry().center().x() - screen.center().x()), 2);
      EXPECT_LE(std::abs(welcome->geometry().center().y() - screen.center().y()), 2);
    });
    Check(op, "WelcomeFrm", "welcome");
  }

  // The language dialog: the section's line chosen by a click in the list, then OK.
  void ChooseLanguage(OperatorThread& op, const std::string& language) {
    // The operator clicks once the dialog is on the screen with the keyboard. A click sent
    // before can open the list while the welcome picture, which had the keyboard, has gone and
    // the desktop has not yet given the keyboard to the dialog: the program then has no active
    // window, and Qt closes every pop-up, the list too.
    ASSERT_TRUE(op.WaitForActive("LanguageFrm")) << "no active language dialog";
    op.Look([&] {
      auto* prompt = qobject_cast<QLabel*>(Widget("lblPrompt"));
      ASSERT_NE(prompt, nullptr);
      // The system's language (simplified Chinese) is preselected.
      EXPECT_EQ(prompt->text().toStdString(), Text("CHS", "", "Prompt"));
      QTest::mouseClick(Widget("cbLanguage"), Qt::LeftButton);
    });
    auto* combo = static_cast<QComboBox*>(nullptr);
    op.Look([&] { combo = qobject_cast<QComboBox*>(Widget("cbLanguage")); });
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(op.WaitFor([&] { return combo->view()->isVisible(); })) << "the list did not open";
    // The list takes no release as a choice just after it opened.
    std::this_thread::sleep_for(QApplication::doubleClickInterval() * 1ms + 200ms);
    const QString display = QString::fromStdString(Text(language, "", "DisplayName"));
    op.Look([&] {
      const int line = combo->findText(display);
      ASSERT_GE(line, 0) << display.toStdString();
      QListView* view = qobject_cast<QListView*>(combo->view());
      const QRect place = combo->view()->visualRect(combo->model()->index(line, 0));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
    });
    const std::string title = Text(language, "", "Title");
    ASSERT_TRUE(op.WaitFor([&] {
      return Widget("LanguageFrm")->windowTitle().toStdString() == title;
    })) << "the dialog did not take the language's texts";
    op.Look([&] {
      EXPECT_EQ(TextOf("lblPrompt"), Text(language, "", "Prompt"));
      EXPECT_EQ(TextOf("btnOk"), Text(language, "", "YesBtn"));
      EXPECT_EQ(TextOf("btnCancel"), Text(language, "", "CancelBtn"));
    });
    Check(op, "LanguageFrm", "language");
    Click(op, "btnOk");
  }

  // Pages one and two; `installed` says which text page two shows.
  void WelcomeAndInstalledPages(OperatorThread& op, const std::string& language, bool installed) {
    ASSERT_TRUE(OnPage(op, 1)) << "no wizard";
    // The backdrop covers the desktop, the window manager's frame included, once the window
    // manager has maximised it (a busy one does so a while after the frame shows).
    const auto coversTheDesktop = [] {
      QWidget* frame = Widget("SetupFrm");
      return frame->frameGeometry() == frame->screen()->availableGeometry();
    };
    EXPECT_TRUE(op.WaitFor(coversTheDesktop)) << "the backdrop does not cover the desktop";
    op.Look([&] {
      EXPECT_EQ(Widget("WizardFrm")->windowTitle().toStdString(),
                Text(language, "Interface", "MainTitle"));
      QWidget* frame = Widget("SetupFrm");
      EXPECT_TRUE(frame->isMaximized());
      EXPECT_EQ(frame->frameGeometry(), frame->screen()->availableGeometry());
      EXPECT_EQ(TextOf("OneWelcome"), Text(language, "One", "Welcome"));
      EXPECT_EQ(TextOf("OneWarning"), Text(language, "One", "Warning"));
      EXPECT_FALSE(Widget("BACK")->isVisible());
      EXPECT_EQ(TextOf("NEXT"), ButtonText(language, "Next"));
      EXPECT_EQ(TextOf("QUIT"), ButtonText(language, "Exit"));
      // Escape does nothing.
      QTest::keyClick(Widget("WizardFrm"), Qt::Key_Escape);
    });
    Check(op, "WizardFrm", "page1");
    ASSERT_TRUE(OnPage(op, 1));
    Click(op, "NEXT");
    ASSERT_TRUE(OnPage(op, 2));
    op.Look([&] {
      const std::string text = TextOf("TwoText");
      if (installed) {
        EXPECT_NE(text.find("1.0.0.0"), std::string::npos) << text;
        EXPECT_EQ(text.find("_$"), std::string::npos) << text;
      } else {
        EXPECT_EQ(text, Text(language, "Two", "First"));
      }
      EXPECT_EQ(TextOf("TwoMain"), Text(language, "Two", "Main"));
      EXPECT_TRUE(Widget("BACK")->isVisible());
    });
    Check(op, "WizardFrm", installed ? "page2_installed" : "page2_first");
    Click(op, "NEXT");
    ASSERT_TRUE(OnPage(op, 3));
  }

  // Page three, the folder typed in the folder dialog (a new installation).
  void TypeFolder(OperatorThread& op, const std::string& language) {
    op.Look([&] {
      EXPECT_EQ(TextOf("ThreeSelect"), Text(language, "Three", "Select"));
      EXPECT_TRUE(Widget("ThreeBrowse")->isEnabled());
      EXPECT_EQ(TextOf("ThreeFolder"), root_ + "programfiles/QvSdk");  // Setup.xml's Default
    });
    Check(op, "WizardFrm", "page3");
    Click(op, "ThreeBrowse");
    ASSERT_TRUE(op.WaitFor([] {
      return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
    })) << "no folder dialog";
    const QString folder = QString::fromStdString(target_);
    // The operator types into the name field once it has the focus: while it has none (the window
    // manager has not yet made the dialog active, as on a busy machine), the dialog keeps every
    // folder that a prefix of the typed text named selected, and takes those in place of the text.
    op.Look([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      dialog->activateWindow();
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setFocus();
    });
    ASSERT_TRUE(op.WaitFor([] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      return name != nullptr && name->hasFocus();
    })) << "the folder dialog's name field did not get the focus";
    // The proposed folder, not made yet, could be chosen as it is, without typing its name again.
    ASSERT_TRUE(op.WaitFor([] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* buttons = dialog != nullptr ? dialog->findChild<QDialogButtonBox*>() : nullptr;
      QPushButton* accept = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
      return accept != nullptr && accept->isEnabled();
    })) << "the proposed folder cannot be chosen";
    op.Look([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->clear();
      QTest::keyClicks(name, folder);
    });
    // The dialog takes the typed folder once its list has settled.
    QStringList taken;
    ASSERT_TRUE(op.WaitFor([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog != nullptr) taken = dialog->selectedFiles();
      return dialog != nullptr && taken == QStringList{folder};
    })) << "the folder dialog did not take the typed folder: "
        << taken.join("|").toStdString();
    op.Look([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (name->completer() != nullptr) name->completer()->popup()->hide();
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();
      }
    });
    // Nothing is installed anywhere but into the test's folder.
    ASSERT_TRUE(op.WaitFor([&] { return TextOf("ThreeFolder") == target_ + "/"; }))
        << "the folder chosen is not shown";
  }

  // Page four up to the copy held before libQVCom.so takes its name.
  // The operator goes on with Next's accelerator, which leaves the focus where it was (on Browse,
  // after a folder was chosen), and installs with Enter: the focus that went with page three is
  // Install's, not Back's.
  // A new installation's folder is not made before Install: the user may still go back.
  void StartTheCopy(OperatorThread& op, const std::string& language, bool installed) {
    op.Act([] {
      if (auto* next = qobject_cast<QAbstractButton*>(Widget("NEXT"))) next->click();
    });
    ASSERT_TRUE(OnPage(op, 4));
    if (!installed) {
      EXPECT_FALSE(fs::exists(target_)) << "the folder was made before Install";
      EXPECT_FALSE(fs::exists(root_ + "programfiles/QvSdk")) << "the proposed folder was made";
    }
    op.Look([&] {
      EXPECT_EQ(TextOf("FourText"), Text(language, "Four", "Confirm"));
      EXPECT_EQ(TextOf("NEXT"), ButtonText(language, "Install"));
      EXPECT_FALSE(Widget("FourFile")->isVisible());
    });
    Check(op, "WizardFrm", "page4");
    held_.HoldBefore("/Bin/libQVCom.so");
    op.Act([] {
      QWidget* focused = Widget("WizardFrm")->focusWidget();
      QTest::keyClick(focused != nullptr ? focused : Widget("WizardFrm"), Qt::Key_Return);
    });
    // Enter starts the copy and disables the buttons at once; the copy then reaches the held
    // file after the larger programs before it, which an upgrade first compares with the
    // installed ones: in a sanitizer build on a busy machine that takes a while.
    ASSERT_TRUE(op.WaitFor([] { return !Widget("NEXT")->isEnabled(); })) << "Install was not taken";
    ASSERT_TRUE(op.WaitFor([&] { return held_.Holding(); }, 120s))
        << "the copy did not reach libQVCom.so";
    // The page shows the copy's progress while the worker copies.
    ASSERT_TRUE(op.WaitFor([&] {
      auto* bar = qobject_cast<QProgressBar*>(Widget("FourProgress"));
      return bar != nullptr && bar->value() > 0 && Shown("FourFile");
    })) << "no progress";
    op.Look([&] {
      EXPECT_EQ(TextOf("FourText"), Text(language, "Four", "Installing"));
      EXPECT_EQ(TextOf("FourFile"), Text(language, "Four", "File") + "libQVCom.so");
      EXPECT_EQ(TextOf("FourDirectory"), Text(language, "Four", "Directory") + target_ + "/Bin/");
      EXPECT_FALSE(Widget("BACK")->isEnabled());
      EXPECT_FALSE(Widget("NEXT")->isEnabled());
      auto* bar = qobject_cast<QProgressBar*>(Widget("FourProgress"));
      EXPECT_LT(bar->value(), 10000);
    });
    // Held, the file's new copy has not taken its final name: the name holds nothing, or the
    // previous installation's whole file.
    const std::string held = target_ + "/Bin/libQVCom.so";
    if (fs::exists(held)) {
      EXPECT_EQ(fs::file_size(held), fs::file_size("Bin/libQVCom.so"));
    }
    Check(op, "WizardFrm", "page4_copying");
  }

  // Page three of a second run: the previous installation's folder is kept.
  void FixedFolder(OperatorThread& op, const std::string& language) {
    op.Look([&] {
      EXPECT_EQ(TextOf("ThreeSelect"), Text(language, "Three", "NoSelect"));
      EXPECT_FALSE(Widget("ThreeBrowse")->isEnabled());
      ASSERT_EQ(TextOf("ThreeFolder"), target_ + "/");
    });
    Check(op, "WizardFrm", "page3_fixed");
  }

  // From the language dialog to the copy held on page four: a new installation's folder is
  // typed, a second run's is fixed.
  void UpToTheCopy(OperatorThread& op, const std::string& language, bool installed) {
    WelcomeSplash(op);
    if (HasFatalFailure()) return;
    ChooseLanguage(op, language);
    if (HasFatalFailure()) return;
    WelcomeAndInstalledPages(op, language, installed);
    if (HasFatalFailure()) return;
    if (installed) {
      FixedFolder(op, language);
    } else {
      TypeFolder(op, language);
    }
    if (HasFatalFailure()) return;
    StartTheCopy(op, language, installed);
  }

  // Page five after the copy, then Finish.
  void Finish(OperatorThread& op, const std::string& language) {
    held_.Release();
    ASSERT_TRUE(OnPage(op, 5, 120s)) << "the copy did not end";
    op.Look([&] {
      EXPECT_EQ(TextOf("FiveMain"), Text(language, "Five", "Main"));
      EXPECT_EQ(TextOf("FiveCardDriver"), Text(language, "Five", "CardDriver"));
      EXPECT_TRUE(Shown("FivePrompt"));
      for (const char* option : {"FiveReadMe", "FiveRunNow"}) {
        auto* box = qobject_cast<QAbstractButton*>(Widget(option));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible() && box->isChecked()) << option;
      }
      EXPECT_FALSE(Widget("NEXT")->isVisible());
      EXPECT_EQ(TextOf("QUIT"), ButtonText(language, "Finish"));
    });
    Check(op, "WizardFrm", "page5");
    PointAtTheLink(op);
    Click(op, "QUIT");
  }

  // The finish page's link under the pointer, moved there on the X display as a hand moves the
  // mouse: red with the hand cursor; away again: blue.
  void PointAtTheLink(OperatorThread& op) {
    const auto linkColour = [] {
      return Widget("FiveCardDriver")->palette().color(QPalette::WindowText);
    };
    op.Look([&] {
      EXPECT_EQ(linkColour(), QColor(0, 0, 255));
      EXPECT_EQ(Widget("FiveCardDriver")->cursor().shape(), Qt::PointingHandCursor);
      QWidget* link = Widget("FiveCardDriver");
      QCursor::setPos(link->mapToGlobal(link->rect().center()));
    });
    EXPECT_TRUE(op.WaitFor([&] { return linkColour() == QColor(255, 0, 0); }))
        << "the link did not turn red under the pointer";
    Check(op, "WizardFrm", "page5_link");
    op.Look([&] {
      QWidget* main = Widget("FiveMain");
      QCursor::setPos(main->mapToGlobal(main->rect().center()));
    });
    EXPECT_TRUE(op.WaitFor([&] { return linkColour() == QColor(0, 0, 255); }))
        << "the link did not turn blue again";
  }

  // The road of `setup` with its windows; folder: the command line's --folder.
  int RunRoad(std::function<void(OperatorThread&)> script, const std::string& folder = "") {
    OperatorThread op(std::move(script));
    const int code = RunSetupWindow(
        "", folder, SetupWindowEnvironment{held_, installation_.registry(), launcher_, "setup"});
    road_ended_ = true;  // the program `setup` ends here
    op.Finish();
    return code;
  }

  qvtest::TestInstallation installation_{qvtest::InstallationPlan().Named("qv-setup-ui")};
  std::optional<ui_test::InstallerPackageCopy> copy_;
  std::string root_, installer_, target_;
  XML::Parser setup_xml_;
  HeldCopy held_;
  RecordingLauncher launcher_;
  std::atomic<bool> road_ended_{false};
};

TEST_P(SetupWizardTest, InstallsThroughEveryPageAndTheManagerRunsFromTheInstalledTree) {
  const std::string language = GetParam().section;
  const int code = RunRoad([&](OperatorThread& op) {
    UpToTheCopy(op, language, false);
    if (!HasFatalFailure()) Finish(op, language);
  });
  ASSERT_EQ(code, 0);
  // The finish page's options: the ReadMe opened, the manager started.
  EXPECT_EQ(launcher_.opened(), std::vector<std::string>{target_ + "/ReadMe.txt"});
  EXPECT_EQ(launcher_.run(), std::vector<std::string>{target_ + "/Bin/QVSdkManager"});

  // The installed tree: the package's tree without the installer's own files.
  for (const char* file :
       {"Bin/QVSdkManager", "Bin/libQVSDK.so", "Bin/libQVCom.so", "Bin/libQVPlatform.so",
        "SysData/resource.db", "ReadMe.txt", "Images/QVSdkManager.png", "Uninstall.un"}) {
    EXPECT_TRUE(fs::exists(target_ + "/" + file)) << file;
  }
  for (const char* file : {"setup", "Setup.xml", "Setup.bak"}) {
    EXPECT_FALSE(fs::exists(target_ + "/" + file)) << file;
  }
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  // The values the manager and the next run read.
  const std::string application = "SOFTWARE\\ZRT\\QvSdk\\Application";
  EXPECT_EQ(RegistryText(application, "InstallPath"), target_ + "/");
  EXPECT_EQ(RegistryText(application, "Version"), "1.0.0.0");
  EXPECT_EQ(RegistryText(application, "Language"), GetParam().registryLanguage);
  EXPECT_EQ(RegistryText(application, "GlobalKey").size(), 28u);
  // The desktop entry and the menu's start the installed manager with its picture.
  for (const std::string& entry :
       {root_ + "desktop/QvSdk.desktop", root_ + "menu/QvSdk/QvSdk.desktop"}) {
    const std::string text = Read(entry);
    EXPECT_NE(text.find("Exec=\"" + target_ + "/Bin/QVSdkManager\""), std::string::npos) << text;
    EXPECT_NE(text.find("Icon=" + target_ + "/Images/QVSdkManager.png"), std::string::npos) << text;
  }
  RunInstalledManager();
}

TEST_P(SetupWizardTest, ASecondRunShowsTheInstalledVersionAndUpgradesInPlace) {
  InstallWithoutWindows();
  // A parameter file of the installation and one the new installer ships: the installed one
  // stays; a program file is replaced.
  std::ofstream(installer_ + "/SysProp/sysparam.ini") << "shipped";
  std::ofstream(target_ + "/SysProp/sysparam.ini") << "the bank's";
  std::ofstream(target_ + "/ReadMe.txt") << "old";
  const std::string language = GetParam().section;
  const int code = RunRoad([&](OperatorThread& op) {
    UpToTheCopy(op, language, true);
    if (!HasFatalFailure()) Finish(op, language);
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Read(target_ + "/SysProp/sysparam.ini"), "the bank's");
  EXPECT_EQ(Read(target_ + "/ReadMe.txt"), Read(installer_ + "/ReadMe.txt"));
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  const std::string application = "SOFTWARE\\ZRT\\QvSdk\\Application";
  EXPECT_EQ(RegistryText(application, "InstallPath"), target_ + "/");
  EXPECT_EQ(RegistryText(application, "Language"), GetParam().registryLanguage);
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupWizardTest, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.section); });

// Finish with the ReadMe ticked, on a desktop whose opener finds no program for it only two
// seconds later: the wizard has gone by then, and the refusal still comes before the program
// ends, naming the ReadMe; setup ends once it is answered.
using SetupReadMeTest = SetupWizardTest;

TEST_P(SetupReadMeTest, AReadMeWhoseOpenerFailsAfterFinishIsStillSaid) {
  const std::string language = GetParam().section;
  ui_test::LateFailingOpener opener(root_ + "tmp/", 2);
  launcher_.OpenWithTheDesktop();
  std::string refusal = Text(language, "Five", "CannotOpen");
  refusal.replace(refusal.find("_$Path"), 6, target_ + "/ReadMe.txt");
  const int code = RunRoad([&](OperatorThread& op) {
    UpToTheCopy(op, language, false);
    if (HasFatalFailure()) return;
    Finish(op, language);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(op.WaitFor([] { return !Shown("WizardFrm"); })) << "Finish did not end the wizard";
    const auto box = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };
    ASSERT_TRUE(op.WaitFor([&] { return box() != nullptr; }, 20s)) << "no box after Finish";
    EXPECT_FALSE(road_ended_) << "the box came after the program's end: it would never show";
    op.Look([&] { EXPECT_EQ(box()->text().toStdString(), refusal); });
    op.Act([&] {
      if (box() != nullptr) box()->button(QMessageBox::Ok)->click();
    });
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(launcher_.opened(), std::vector<std::string>{target_ + "/ReadMe.txt"});
}

INSTANTIATE_TEST_SUITE_P(Traditional, SetupReadMeTest, ::testing::Values(kLanguageCases[1]),
                         [](const auto& info) { return std::string(info.param.section); });

// setup on a console: its boxes are read in the terminal's character set, with the installer's
// title as their caption. An install folder inside the installer's is refused by a box whose text
// reaches a UTF-8 terminal in UTF-8; a terminal of another set gets the texts as the package
// holds them.
using SetupConsoleTest = SetupWizardTest;

// The refused folder is not made, and the box's line break (between its text and the folder it
// names) reaches the terminal as a line break.
TEST_P(SetupConsoleTest, TheBoxesSpeakTheTerminalsCharacterSet) {
  const std::string language = GetParam().section;
  const std::string inside = installer_ + "/inside";
  const std::string line =
      "[message box] error: Setup: " + Text(language, "Interface", "InsideInstaller") + "\n" +
      inside + "/ -> OK\n";
  std::string output;
  ASSERT_EQ(InstallOnConsole(language, {"LANG=C.UTF-8"}, &output, inside, 1), 1);
  EXPECT_NE(output.find(line), std::string::npos) << output;
  EXPECT_EQ(output.find("\\n"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(inside)) << "a refused install made its folder";

  ASSERT_EQ(InstallOnConsole(language, {"LC_ALL=zh_CN.GBK", "LANG=C.UTF-8"}, &output, inside, 1),
            1);
  EXPECT_NE(output.find(platform::ConvertText(line, platform::kCodePageUtf8, 936)),
            std::string::npos)
      << output;
  EXPECT_FALSE(fs::exists(inside));
}

// Without a desktop the finish page's ReadMe and program are not opened: a complete installation
// ends without an error box and names its ReadMe.
TEST_P(SetupConsoleTest, ACompleteInstallationEndsWithoutABoxAndNamesItsReadMe) {
  std::string output;
  ASSERT_EQ(InstallOnConsole(GetParam().section, {"LANG=C.UTF-8"}, &output), 0);
  EXPECT_EQ(output.find("[message box]"), std::string::npos) << output;
  EXPECT_NE(output.find("setup: the ReadMe is " + target_ + "/ReadMe.txt\n"), std::string::npos)
      << output;
}

INSTANTIATE_TEST_SUITE_P(Chinese, SetupConsoleTest, ::testing::Values(kLanguageCases[0]),
                         [](const auto& info) { return std::string(info.param.section); });

// `setup --folder` with its windows: the folder page proposes the folder given, which the
// operator may still change; quitting there leaves nothing made.
class SetupFolderOptionTest : public SetupWizardTest {
 protected:
  // The next box, answered with the button; its text (empty when no box came).
  std::string Answer(OperatorThread& op, QMessageBox::StandardButton button) {
    std::string text;
    EXPECT_TRUE(op.WaitFor([] {
      return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    })) << "no box";
    op.Look([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr) text = box->text().toStdString();
    });
    // Answered from the GUI's own loop: the answer may end the road before this call returns.
    op.Act([button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box->button(button) != nullptr) box->button(button)->click();
    });
    return text;
  }

  // QUIT on the wizard's page, answered Yes.
  void Quit(OperatorThread& op) {
    Click(op, "QUIT");
    Answer(op, QMessageBox::Yes);
  }
};

TEST_P(SetupFolderOptionTest, TheFolderPageProposesTheFolderGiven) {
  const std::string language = GetParam().section;
  const std::string given = root_ + "given";
  const int code = RunRoad(
      [&](OperatorThread& op) {
        WelcomeSplash(op);
        if (HasFatalFailure()) return;
        ChooseLanguage(op, language);
        if (HasFatalFailure()) return;
        WelcomeAndInstalledPages(op, language, false);
        if (HasFatalFailure()) return;
        op.Look([&] {
          EXPECT_EQ(TextOf("ThreeFolder"), given);
          EXPECT_TRUE(Widget("ThreeBrowse")->isEnabled()) << "the operator may choose another";
        });
        Quit(op);
      },
      given);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(fs::exists(given)) << "nothing is made before Install";
}

// Over a previous installation, whose folder cannot change, the folder given is refused in a box
// that names both folders; the folder page keeps the installed one.
TEST_P(SetupFolderOptionTest, APreviousInstallationsFolderIsKeptAndABoxSaysSo) {
  InstallWithoutWindows();
  const std::string language = GetParam().section;
  const std::string given = root_ + "given";
  std::string refusal;
  const int code = RunRoad(
      [&](OperatorThread& op) {
        WelcomeSplash(op);
        if (HasFatalFailure()) return;
        ChooseLanguage(op, language);
        if (HasFatalFailure()) return;
        refusal = Answer(op, QMessageBox::Ok);
        WelcomeAndInstalledPages(op, language, true);
        if (HasFatalFailure()) return;
        FixedFolder(op, language);
        if (HasFatalFailure()) return;
        Quit(op);
      },
      given);
  EXPECT_EQ(code, 1);
  EXPECT_NE(refusal.find(given), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(target_ + "/"), std::string::npos) << refusal;
  EXPECT_FALSE(fs::exists(given));
}

INSTANTIATE_TEST_SUITE_P(English, SetupFolderOptionTest, ::testing::Values(kLanguageCases[2]),
                         [](const auto& info) { return std::string(info.param.section); });

// QUIT during the copy, answered Yes: the wizard ends, nothing after the copy runs, and the
// previous installation still serves.
class SetupWizardCancelTest : public SetupWizardTest {};

TEST_P(SetupWizardCancelTest, CancelDuringTheCopyLeavesThePreviousInstallationWorking) {
  InstallWithoutWindows();
  const std::string key = "SOFTWARE\\ZRT\\QvSdk\\Application";
  const std::string globalKey = RegistryText(key, "GlobalKey");
  const std::string language = GetParam().section;
  const int code = RunRoad([&](OperatorThread& op) {
    UpToTheCopy(op, language, true);
    if (HasFatalFailure()) return;
    Click(op, "QUIT");
    ASSERT_TRUE(op.WaitFor([] {
      return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    })) << "no question";
    op.Look([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      EXPECT_EQ(box->text().toStdString(), Text(language, "Interface", "Confirm"));
      // Qt's own buttons speak the language chosen.
      EXPECT_EQ(box->button(QMessageBox::Yes)->text().toStdString(), "是(&Y)");
      EXPECT_EQ(box->button(QMessageBox::No)->text().toStdString(), "否(&N)");
    });
    // The worker finishes the file it holds, then waits for the answer.
    held_.Release();
    op.Act([] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr) box->button(QMessageBox::Yes)->click();
    });
  });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(launcher_.run().empty());
  EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
  // The registry was not written: the previous installation's language and key stay.
  EXPECT_EQ(RegistryText(key, "Language"), "English");
  EXPECT_EQ(RegistryText(key, "GlobalKey"), globalKey);
  RunInstalledManager();
}

INSTANTIATE_TEST_SUITE_P(Chinese, SetupWizardCancelTest, ::testing::Values(kLanguageCases[0]),
                         [](const auto& info) { return std::string(info.param.section); });

}  // namespace
