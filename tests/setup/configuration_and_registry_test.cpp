// Setup.xml's template and variables, the settings of a section, the key trees it describes and
// its shortcut lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "installation/test_installation.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "setup/registry_key.h"
#include "setup/setup_configuration.h"
#include "setup/shortcuts.h"
#include "setup/xml/xml_node.h"
#include "setup/xml/xml_parser.h"

namespace {

using platform::MessageBoxButton;
constexpr platform::RegRoot kMachine = platform::kHKeyLocalMachine;

// Each test runs with the temporary installation's root as the current directory, because
// functions such as RestoreSetupTemplate take no path, while Read and Write reach the same files
// by their full path under that root.
class SetupConfiguration : public ::testing::Test {
 protected:
  SetupConfiguration()
      : ui_(std::make_shared<platform::test_support::FakeUserInterface>()), scopedUi_(ui_) {
    // The current directory belongs to the whole process, so it is saved before the change and put
    // back by the destructor.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(installation_.root());
  }
  // The body of a destructor runs before the members are destroyed, so the folder is left before
  // installation_ goes away.
  ~SetupConfiguration() override { std::filesystem::current_path(previous_); }

  void Write(const std::string& name, const std::string& content) {
    ASSERT_TRUE(fs_.WriteFile(installation_.root() + name, content).ok());
  }
  // A failed read gives "<missing>", so an expectation can tell an absent file from an empty one.
  std::string Read(const std::string& name) {
    std::string content;
    return fs_.ReadFile(installation_.root() + name, &content).ok() ? content : "<missing>";
  }
  // The parser is a fixture member, so it outlives the raw node pointer that a test holds.
  XML::Node* Parse(const std::string& text) {
    std::istringstream input(text);
    parser_.parse(input, "test");
    return parser_.firstNode();
  }
  // Looks under the machine root of the test's own registry. Each status other than kOk becomes
  // "<missing>", which keeps an absent value apart from one with empty text.
  std::string Value(const std::string& key, const std::string& name) {
    platform::RegValue value;
    if (installation_.registry().QueryValue(kMachine, key, name, &value) !=
        platform::RegStatus::kOk) {
      return "<missing>";
    }
    return value.text;
  }

  // Members are built in this order: scopedUi_ is made from ui_, and installation_ comes first so
  // that it is destroyed last.
  qvtest::TestInstallation installation_;
  std::shared_ptr<platform::test_support::FakeUserInterface> ui_;
  platform::test_support::ScopedUserInterface scopedUi_;
  platform::FileSystem& fs_ = platform::DefaultFileSystem();
  std::filesystem::path previous_;
  XML::Parser parser_;
};

TEST_F(SetupConfiguration, TemplateIsMadeOnceThenRestoredAtEveryStart) {
  Write(kSetupXml, "<a>\n_$Ent</a>");
  // The first run: the template is made in text mode; Setup.xml's own bytes are the run's text.
  EXPECT_EQ(RestoreSetupTemplate(), "<a>\n_$Ent</a>");
  // Text mode writes each \n as \r\n, so the template already differs from Setup.xml by one \r.
  EXPECT_EQ(Read(kSetupBak), "<a>\r\n_$Ent</a>");
  Write(kSetupXml, "changed by hand");
  // The template wins over the edited Setup.xml. It passes through text mode again: the \r stays
  // and the \n becomes \r\n, so \r\n grows to \r\r\n.
  EXPECT_EQ(RestoreSetupTemplate(), "<a>\r\r\n_$Ent</a>");
  EXPECT_EQ(Read(kSetupXml), "<a>\r\r\n_$Ent</a>");
  // Neither file: nothing is written, and the run has no text.
  ASSERT_TRUE(fs_.DeleteFile(installation_.root() + kSetupXml).ok());
  // Both files have to go, since a template left behind would be restored as above.
  ASSERT_TRUE(fs_.DeleteFile(installation_.root() + kSetupBak).ok());
  // nullopt means that there is no text at all, which an empty string could not express.
  EXPECT_EQ(RestoreSetupTemplate(), std::nullopt);
  EXPECT_EQ(Read(kSetupXml), "<missing>");
}

TEST_F(SetupConfiguration, VariablesAreReplacedAndOthersStay) {
  const std::string expanded =
      ExpandSetupVariables("<a b=\"_$SysDate\">_$WindowsDir|_$InstallingPath|_$Ent|_$SystemDir</a>",
                           {{"_$SysDate", "2007-1-24"},
                            {"_$WindowsDir", "/etc"},
                            {"_$SystemDir", "_$SysDate"},  // a value is never searched again
                            {"_$Ent", "\r\n"}});
  // _$InstallingPath has no entry in the map and stays as written. _$SystemDir turns into the text
  // _$SysDate, which is left alone although the map has that name. The \r\n of _$Ent gains a \r,
  // as it would in a text-mode file.
  EXPECT_EQ(expanded, "<a b=\"2007-1-24\">/etc|_$InstallingPath|\r\r\n|_$SysDate</a>");
  // The function also writes its result to Setup.xml, and the returned text equals the file's
  // bytes, the added \r included.
  EXPECT_EQ(Read(kSetupXml), expanded);
  const SetupVariables startup = StartupVariables();
  for (const char* name : {"_$WindowsDir", "_$SystemDir", "_$SysDate", "_$DeskFolder",
                           "_$MenuFolder", "_$ProgramFiles", "_$Ent"}) {
    // Only the presence of these names is checked, because values such as the date and the folders
    // vary with the day and the machine.
    EXPECT_EQ(startup.count(name), 1u) << name;
  }
  EXPECT_EQ(startup.at("_$Ent"), "\r\n");
}

TEST_F(SetupConfiguration, SettingsAreTheFirstChildOfEachSettingVerbatim) {
  XML::Node* root = Parse(
      "<ENG><Setup><Default>\n    /opt/x</Default><Link>True</Link><Empty/><Reg></Reg>"
      "</Setup></ENG>");
  const SetupSettings settings = ReadSetupSettings(root);
  // The line break and the indentation belong to the setting; a caller that wants a bare path has
  // to trim it.
  EXPECT_EQ(SettingOf(settings, "Default"), "\n    /opt/x");
  EXPECT_EQ(SettingOf(settings, "Link"), "True");
  EXPECT_EQ(SettingOf(settings, "Empty"), "");
  EXPECT_EQ(SettingOf(settings, "Reg"), "");
  // An absent setting reads the same as an empty one, so SettingOf alone cannot tell the two
  // apart.
  EXPECT_EQ(SettingOf(settings, "Missing"), "");
  EXPECT_TRUE(ReadSetupSettings(Parse("<ENG/>")).empty());
  // A null root is accepted and gives no settings, just as a root without children does.
  EXPECT_TRUE(ReadSetupSettings(nullptr).empty());
}

TEST_F(SetupConfiguration, RegistryTreeWritesKeysValuesAndDefaults) {
  XML::Node* group = Parse(
      "<App><Plain>text</Plain><Named Name=\"Real Name\">v</Named><Default>unnamed</Default>"
      "<Sub><Default></Default><Deeper><X>1</X></Deeper></Sub><!-- skipped --></App>");
  // The walk starts at the group's first child, so the group's own name, App, is no part of the
  // key path and its values land directly in SOFTWARE\T.
  ASSERT_TRUE(WriteRegistryTree("SOFTWARE\\T", group->firstChild.get(), kMachine,
                                installation_.registry()));
  EXPECT_EQ(Value("SOFTWARE\\T", "Plain"), "text");
  // A Name attribute replaces the element's name as the value name, which allows names with spaces
  // that XML elements cannot have.
  EXPECT_EQ(Value("SOFTWARE\\T", "Real Name"), "v");
  EXPECT_EQ(Value("SOFTWARE\\T", ""), "unnamed");
  // An element that holds elements becomes a sub-key, and it is made even though its only direct
  // value is empty.
  EXPECT_EQ(installation_.registry().KeyExists(kMachine, "SOFTWARE\\T\\Sub"),
            platform::RegStatus::kOk);
  // An empty Default writes nothing, so the key exists without an unnamed value.
  EXPECT_EQ(Value("SOFTWARE\\T\\Sub", ""), "<missing>");
  EXPECT_EQ(Value("SOFTWARE\\T\\Sub\\Deeper", "X"), "1");
  EXPECT_TRUE(ui_->MessageBoxes().empty());
}

TEST_F(SetupConfiguration, RegistryFailuresAskAbortRetryIgnore) {
  // Values under a root the registry cannot write.
  XML::Node* group = Parse("<G><A>1</A><B>2</B></G>");
  // One run of WriteRegistryTree: the answers given in turn, the result expected and the number of
  // boxes shown. In each case there are as many boxes as answers, so every queued answer is used.
  struct Case {
    std::vector<MessageBoxButton> answers;
    bool result;
    size_t boxes;
  };
  // Abort ends the walk at once with false. Four times Ignore covers two values, A and B, with a
  // creation and a write each: 2 x 2 = 4 boxes, and the result is true. Retry repeats the failing
  // step, so a second box takes the Abort.
  const Case cases[] = {
      {{MessageBoxButton::kAbort}, false, 1},
      // Ignore on the creation goes on to the write, which fails and asks again.
      {{MessageBoxButton::kIgnore, MessageBoxButton::kIgnore, MessageBoxButton::kIgnore,
        MessageBoxButton::kIgnore},
       true,
       4},
      {{MessageBoxButton::kRetry, MessageBoxButton::kAbort}, false, 2},
  };
  for (const Case& c : cases) {
    // A fresh interface for each case starts the box count at zero and keeps unused answers from
    // reaching the next case.
    auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
    platform::test_support::ScopedUserInterface scoped(ui);
    for (MessageBoxButton answer : c.answers) ui->QueueMessageBoxAnswer(answer);
    EXPECT_EQ(WriteRegistryTree("Software\\X", group->firstChild.get(), kHKeyClassesRoot,
                                installation_.registry()),
              c.result);
    const auto boxes = ui->MessageBoxes();
    ASSERT_EQ(boxes.size(), c.boxes);
    EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::kAbortRetryIgnore);
    EXPECT_EQ(boxes[0].default_button, 1u);
  }
}

TEST_F(SetupConfiguration, RegistryKeyReadsAndDeletes) {
  CRegistryKey missing(kMachine, "SOFTWARE\\None", kRegSz, installation_.registry());
  EXPECT_FALSE(missing.opened);
  EXPECT_EQ(missing.GetString("x"), "");
  // GetString returns empty text for an absent value, so failed is what tells this from a value
  // that is really empty.
  EXPECT_TRUE(missing.failed);
  EXPECT_TRUE(missing.DeleteValue("x"));  // nothing to delete
  // Writing creates the key that the constructor did not find, and opened changes with it.
  ASSERT_TRUE(missing.SetString("x", "1"));
  EXPECT_TRUE(missing.opened);
  EXPECT_EQ(missing.GetString("x"), "1");
  // An empty name is refused, while an absent name counts as deleted.
  EXPECT_FALSE(missing.DeleteValue(""));
  EXPECT_TRUE(missing.DeleteValue("x"));
  EXPECT_EQ(Value("SOFTWARE\\None", "x"), "<missing>");
}

TEST_F(SetupConfiguration, LinksBecomeDesktopEntriesInCreatedFolders) {
  const std::string base = installation_.root() + "menu";
  XML::Node* links =
      Parse("<Link><A Path=\"" + base + "\" SubDir=\"Sub\\Two\" Name=\"Run\" " +
            "Desc=\"Runs it\" Argu=\"-x\">/opt/app/Bin\\Tool.exe</A>" +
            "<!-- no link --><B Path=\"" + base + "/\" Name=\"Plain\">/bin/true</B>" + "</Link>");
  CreateLinks(links);
  // The backslash in SubDir separates folders, so Sub\Two becomes two nested folders, both created
  // on the way.
  const std::string run = Read("menu/Sub/Two/Run.desktop");
  // The target's backslash becomes a slash and .exe is dropped; the icon is looked for in Images
  // beside Bin, under the program's name.
  EXPECT_EQ(run,
            "[Desktop Entry]\nType=Application\nName=Run\nComment=Runs it\n"
            "Exec=\"/opt/app/Bin/Tool\" \"-x\"\nIcon=/opt/app/Images/Tool.png\nTerminal=false\n");
  // This Path ends in a slash and the other does not, yet both links land under the same folder.
  // Without a description there is no Comment line, and this target gets no Icon line.
  EXPECT_EQ(Read("menu/Plain.desktop"),
            "[Desktop Entry]\nType=Application\nName=Plain\nExec=\"/bin/true\"\nTerminal=false\n");
  // The other permission bits are masked out, so the check does not depend on them.
  EXPECT_EQ(std::filesystem::status(installation_.root() + "menu/Plain.desktop").permissions() &
                std::filesystem::perms::owner_exec,
            std::filesystem::perms::owner_exec);
}

TEST_F(SetupConfiguration, DesktopEntryTextsAreUtf8AndEscaped) {
  // GBK name and a line break in the description.
  const std::string entry = DesktopEntryText("\xC4\xE3\xBA\xC3", "/a b/p", "two\r\nlines", "");
  // The name arrives as two GBK characters of two bytes each and leaves as two UTF-8 characters of
  // three bytes each.
  EXPECT_NE(entry.find("Name=\xE4\xBD\xA0\xE5\xA5\xBD\n"), std::string::npos) << entry;
  // A desktop entry is read line by line, so a raw line break would end the value early; it is
  // written as the visible escapes \r and \n instead.
  EXPECT_NE(entry.find("Comment=two\\r\\nlines\n"), std::string::npos) << entry;
  // Empty arguments add no second quoted word after the program.
  EXPECT_NE(entry.find("Exec=\"/a b/p\"\n"), std::string::npos) << entry;
}

}  // namespace
