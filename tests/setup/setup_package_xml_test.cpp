// The Setup.xml that the installer package ships (setup/package/Setup.xml.in, built in code page
// 936): its three languages with every text the installer shows, and settings and registry values
// that let the next run find this installation and upgrade it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "installation/built_paths.h"
#include "qvplatform/literal_text.h"
#include "setup/setup_configuration.h"
#include "setup/xml/xml_node.h"
#include "setup/xml/xml_parser.h"

namespace setup_test {
namespace {

// The attributes the installer reads, by element (setup_app.cpp, main_wnd.cpp, wizard_pages.cpp).
const std::pair<const char*, std::vector<const char*>> kTexts[] = {
    {"", {"DisplayName", "Title", "Prompt", "YesBtn", "CancelBtn"}},
    {"Interface",
     {"Next", "Back", "Install", "Finish", "Exit", "Confirm", "Link", "Registry", "MainTitle",
      "InsideInstaller", "Unprotected", "PackageLink", "PackageSpecial"}},
    {"One", {"Welcome", "Prompt", "Warning"}},
    {"Two", {"First", "Installed", "Other", "Main", "Next"}},
    {"Three", {"Prompt", "Select", "Group", "Browse", "Main", "NoSelect"}},
    {"Four", {"Confirm", "Installing", "File", "Directory", "Main"}},
    {"Five", {"ReadMe", "RunNow", "Prompt", "Main", "CardDriver", "CannotOpen"}},
};

struct Language {
  const char* name;
  const char8_t* displayName;
  const char* registryLanguage;
};
const Language kLanguages[] = {{"CHS", u8"简体中文", "Simplified Chinese"},
                               {"CHSBIG5", u8"繁體中文", "Traditional Chinese"},
                               {"ENG", u8"English", "English"}};

// The element's child elements by name, in order.
std::vector<const XML::Node*> Elements(const XML::Node* parent) {
  std::vector<const XML::Node*> elements;
  for (const XML::Node* node = parent->firstChild.get(); node; node = node->nextSibling.get()) {
    if (node->kind == XML::NODE_ELEMENT) elements.push_back(node);
  }
  return elements;
}

class PackageSetupXml : public ::testing::Test {
 protected:
  void SetUp() override {
    parser_.parse(QV_SETUP_XML);
    root_ = parser_.firstNode()->findSibling("CFG-ROOT");
    ASSERT_NE(root_, nullptr);
  }
  XML::Parser parser_;
  const XML::Node* root_ = nullptr;
};

TEST_F(PackageSetupXml, OffersThreeLanguagesWithEveryText) {
  // Every child of CFG-ROOT is a line of the language dialog: no comment or other node.
  std::vector<std::string> children;
  for (const XML::Node* node = root_->firstChild.get(); node; node = node->nextSibling.get()) {
    children.push_back(node->name);
  }
  EXPECT_EQ(children, (std::vector<std::string>{"CHS", "CHSBIG5", "ENG"}));
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    const XML::Node* section = root_->getChild(language.name);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getAttribute("DisplayName"), platform::Cp936(language.displayName));
    for (const auto& [element, attributes] : kTexts) {
      const XML::Node* holder = section;
      if (*element != '\0') {
        holder = std::string(element) == "Interface"
                     ? section->getChild("Interface")
                     : section->getChild("Interface")->getChild(element);
      }
      ASSERT_NE(holder, nullptr) << element;
      for (const char* attribute : attributes) {
        EXPECT_FALSE(holder->getAttribute(attribute).empty()) << element << " " << attribute;
      }
    }
    // The installed version's page names what it replaces.
    const std::string installed =
        section->getChild("Interface")->getChild("Two")->getAttribute("Installed");
    for (const char* variable : {"_$InstalledVer", "_$InstalledDate", "_$NewVer"}) {
      EXPECT_NE(installed.find(variable), std::string::npos) << variable;
    }
    // The refusals and the box of a file that cannot be opened name their path.
    const XML::Node* texts = section->getChild("Interface");
    for (const std::string& text :
         {texts->getAttribute("PackageLink"), texts->getAttribute("PackageSpecial"),
          texts->getChild("Five")->getAttribute("CannotOpen")}) {
      EXPECT_NE(text.find("_$Path"), std::string::npos) << text;
    }
  }
}

TEST_F(PackageSetupXml, RecordsTheInstallationWhereTheNextRunLooksForIt) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    const XML::Node* section = root_->getChild(language.name);
    const SetupSettings settings = ReadSetupSettings(section);
    // The values the next run reads come from the Registry group under the OldReg key.
    const XML::Node* group = nullptr;
    for (const XML::Node* candidate : Elements(section->getChild("Registry"))) {
      if (candidate->getAttribute("Path") == SettingOf(settings, "OldReg")) group = candidate;
    }
    ASSERT_NE(group, nullptr) << SettingOf(settings, "OldReg");
    EXPECT_EQ(group->getChild("InstallPath")->getText(), "_$InstallingPath/");
    EXPECT_EQ(group->getChild("Version")->getText(), SettingOf(settings, "Version"));
    EXPECT_EQ(group->getChild("GlobalKey")->getText(), "_$GlobalKey");
    EXPECT_EQ(group->getChild("InstallDate")->getText(), "_$SysDate");
    EXPECT_EQ(group->getChild("AppName")->getText(), "QvSdk");
    EXPECT_EQ(group->getChild("Language")->getText(), language.registryLanguage);
    // The uninstall entry names the shortcuts the next run removes before it makes them again.
    const XML::Node* uninstall = section->getChild("Uninstall");
    ASSERT_NE(uninstall, nullptr);
    const std::string entry = uninstall->getAttribute("Path");
    EXPECT_EQ(entry.substr(entry.rfind('\\') + 1), SettingOf(settings, "UninstallName"));
    std::set<std::string> linkNames, linkFolders;
    for (const XML::Node* link : Elements(section->getChild("Link"))) {
      EXPECT_EQ(link->getText(), "_$InstallingPath/Bin/QVSdkManager");
      linkNames.insert(link->getAttribute("Name"));
      if (!link->getAttribute("SubDir").empty()) linkFolders.insert(link->getAttribute("SubDir"));
    }
    EXPECT_EQ(linkNames, std::set<std::string>{uninstall->getChild("DeskLink")->getText()});
    EXPECT_EQ(linkFolders, std::set<std::string>{uninstall->getChild("ProgFolder")->getText()});
    EXPECT_EQ(SettingOf(settings, "Link"), "True");
    EXPECT_EQ(SettingOf(settings, "ExeFile"), "_$InstallingPath/Bin/QVSdkManager");
    // Nothing goes into the machine's own folders, no library is registered, no file is
    // rewritten in the installer's folder.
    for (const char* none : {"System32", "Reg", "ToEncodeFile", "UnFile"}) {
      EXPECT_EQ(SettingOf(settings, none), "") << none;
    }
    EXPECT_NE(SettingOf(settings, "IeExtension"), "True");
  }
}

}  // namespace
}  // namespace setup_test
