// The system properties: the property files loaded in their order, converted by language, the
// derived tables of the host parameter trees, and the section look-ups.
#include "comm/language/sys_property.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_encrypted_files.h"
#include "qvplatform/literal_text.h"
#include "framework/types/t_exception.h"

namespace {

using platform::Cp936;

// Nothing is read from this directory on disk; it is only the prefix of the names under which the
// texts are kept in memory.
constexpr char kInstall[] = "/qv/inst/";

class SysPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = std::make_shared<comm_test::FakeEncryptedFiles>();
    // LoadAll fails when a file is missing, so each one gets a small valid text first. A test then
    // replaces only the files it is about.
    for (const char* file : {"city.ini", "pattern.ini", "hostparam.ini", "sysparam.ini",
                             "financefmt.ini", "SIGNDEF.INI"}) {
      Put(file, "[EMPTY]\r\nx=1\r\n");
    }
    // The report files hold records whose values end in " ;", unlike the plain key=value lines of
    // the others.
    Put("repcontent.ini", "[REP]\r\nA=1 ;\r\n");
    Put("repdescript.ini", "[REP]\r\nB=2 ;\r\n");
  }

  void Put(const std::string& file, const std::string& text) {
    files_->Put(std::string(kInstall) + "SysProp\\" + file, text);
  }

  // The converter and the properties share files_, so a dictionary that a test puts there is found
  // the same way as the property files.
  std::unique_ptr<qvcom::SysProperty> Make(const std::string& language) {
    auto converter = std::make_shared<qvcom::LanguageConverter>(files_, kInstall, language);
    return std::make_unique<qvcom::SysProperty>(kInstall, files_, converter);
  }

  std::shared_ptr<comm_test::FakeEncryptedFiles> files_;
};

TEST_F(SysPropertyTest, LoadsEveryFileAndBuildsTheDerivedTables) {
  // A section name is the path to a sub-tree: key A of LOUSDPPS continues in [LOUSDPPS.A], and its
  // key A2 in [LOUSDPPS.A.A2]. B and A1 have no such section and are leaves.
  Put("hostparam.ini",
      "[LOUSDPPS]\r\nA=loans\r\nB=leaf b\r\n"
      "[LOUSDPPS.A]\r\nA1=leaf a1\r\nA2=leaf a2\r\n"
      "[LOUSDPPS.A.A2]\r\nX=leaf x\r\n"
      "[LOGRTTYP]\r\nG=leaf g\r\n");
  Put("sysparam.ini", "[SIGNEDPRID]\r\nNTIBCOPR=1\r\nNTOPRDRT=1\r\n");
  Put("SIGNDEF.INI", "[NTIBCOPR]\r\nFIELDS=ACCNBR,TRSAMT\r\n");
  const auto properties = Make("");
  ASSERT_TRUE(properties->LoadAll());

  // The derived table flattens a tree under the name of its root, so X is found directly in
  // LOUSDPPS although it lies two levels down.
  const TIni derived = properties->DerivedTable();
  EXPECT_EQ(derived.GetProperty("LOUSDPPS", "A1"), "leaf a1");
  EXPECT_EQ(derived.GetProperty("LOUSDPPS", "X"), "leaf x");
  EXPECT_EQ(derived.GetProperty("LOUSDPPS", "B"), "leaf b");
  EXPECT_FALSE(derived.ContainsKey("LOUSDPPS", "A")) << "a key with a sub-tree is no leaf";
  EXPECT_FALSE(derived.ContainsKey("LOUSDPPS", "A2"));
  EXPECT_EQ(derived.GetProperty("LOGRTTYP", "G"), "leaf g");

  std::vector<std::string> lines;
  // The walk goes down before it writes a key: A leads to A1, then A2 leads to X, and only then
  // follow A2, A and B. With false as the last argument, keys that have a sub-tree are listed too,
  // which makes five lines instead of three.
  EXPECT_EQ(properties->CollectLeaves("LOUSDPPS", lines, false), 5);
  EXPECT_EQ(lines, (std::vector<std::string>{"A1=leaf a1", "X=leaf x", "A2=leaf a2", "A=loans",
                                             "B=leaf b"}))
      << "each key after its sub-tree";
  lines.clear();
  EXPECT_EQ(properties->CollectLeaves("NOSUCH", lines, true), 0);
  // The four sections are those put into hostparam.ini above; looking up an unknown name must not
  // create a fifth.
  EXPECT_EQ(properties->HostParameters().ListSection().size(), 4u) << "nothing inserted";

  EXPECT_EQ(properties->GetSysParamSection("SIGNEDPRID"),
            (qvcom::TextMap{{"NTIBCOPR", "1"}, {"NTOPRDRT", "1"}}));
  EXPECT_TRUE(properties->GetSysParamSection("NOSUCH").empty());
  EXPECT_TRUE(properties->IsSignDefined("NTIBCOPR"));
  // NTOPRDRT is listed in SIGNEDPRID but has no section in SIGNDEF.INI, and it is that section
  // which counts.
  EXPECT_FALSE(properties->IsSignDefined("NTOPRDRT"));
  EXPECT_EQ(properties->GetSignDefSection("NTIBCOPR").at("FIELDS"), "ACCNBR,TRSAMT");
  EXPECT_EQ(properties->GetLocalErrorText("CAB4006"), "");

  // A second load rebuilds the derived table instead of adding to it.
  ASSERT_TRUE(properties->LoadAll());
  // The three entries are the leaves A1, X and B.
  EXPECT_EQ(properties->DerivedTable().GetSection("LOUSDPPS").size(), 3u);

  properties->ClearTables();
  EXPECT_TRUE(properties->DerivedTable().ListSection().empty());
  EXPECT_FALSE(properties->IsSignDefined("NTIBCOPR"));
}

TEST_F(SysPropertyTest, MissingFileEndsTheLoadAfterTheTablesBeforeIt) {
  Put("city.ini", "[CITY]\r\n010=old\r\n");
  Put("hostparam.ini", "[HOST]\r\nk=old\r\n");
  const auto properties = Make("");
  // This first load has to succeed, because the checks below tell old values from new ones.
  ASSERT_TRUE(properties->LoadAll());

  Put("city.ini", "[CITY]\r\n010=new\r\n");
  Put("hostparam.ini", "[HOST]\r\nk=new\r\n");
  // pattern.ini is read after city.ini and before hostparam.ini, so its absence stops the load
  // between the two.
  files_->Remove(std::string(kInstall) + "SysProp\\pattern.ini");
  EXPECT_FALSE(properties->LoadAll());
  // A failed load is not rolled back: the city table is already the new one, while the host
  // parameters keep the values of the first load.
  EXPECT_EQ(properties->City().GetProperty("CITY", "010"), "new");
  EXPECT_EQ(properties->HostParameters().GetProperty("HOST", "k"), "old");
}

TEST_F(SysPropertyTest, TablesAreConvertedForTheLanguage) {
  const std::string bank = Cp936(u8"银行");
  Put("city.ini", "[CITY]\r\n010=" + bank + "\r\n");
  Put("hostparam.ini", "[HOST]\r\nk=" + bank + "\r\n");
  Put("pattern.ini", "[PAT]\r\nk=" + bank + "\r\n");
  Put("repcontent.ini", "[REP]\r\nTITLE=" + bank + " ;\r\n");
  // Put in place before Make creates the converter, so that the dictionary is there when the
  // English texts are needed.
  files_->Put(std::string(kInstall) + "SysProp\\DictEng.dat", bank + "=Bank\r\n");

  const auto english = Make("English");
  ASSERT_TRUE(english->LoadAll());
  EXPECT_EQ(english->HostParameters().GetProperty("HOST", "k"), "Bank");
  EXPECT_EQ(english->City().GetProperty("CITY", "010"), bank) << "the city table only for BIG5";
  // The value comes back translated and without its closing " ;", so the separator does not
  // disturb the dictionary look-up.
  EXPECT_EQ(english->ReportContents().GetField("REP", "TITLE", 0), "Bank");
}

TEST_F(SysPropertyTest, CryptoModuleWithoutTheReaderIsRefused) {
  try {
    // The constructor itself throws, so no object without a reader comes into being; FAIL is
    // reached only if it returns normally.
    qvcom::SysProperty properties(kInstall, "", nullptr);
    FAIL() << "made without a crypto module";
  } catch (const TException& error) {
    // The message is compared as GBK bytes, hence the conversion of the literal.
    EXPECT_EQ(error.GetMessage(), Cp936(u8"SysProperty取加密函数地址失败"));
  }
}

}  // namespace
