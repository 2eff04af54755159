// The plug-in forms' logic on a form kept in memory. Download: the bank's list with its status
// words, the download into the Plugin folder (digest recorded, report sent), the names refused
// before they become paths, the transfer and write failures that write and report nothing, and
// a user without a session. Manager: the versioned libraries of the Plugin folder with the
// installed one marked, install and uninstall with their refusals and options.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_language_layer.h"
#include "forms/memory_form_view.h"
#include "framework/files/module_version.h"
#include "framework/types/t_exception.h"
#include "manager/core/plugins/plugin_files.h"
#include "manager/tools/plugins/plugin_download_form.h"
#include "manager/tools/plugins/plugin_manager_form.h"
#include "qvplatform/literal_text.h"
#include "scripted_sessions.h"
#include "tools_fakes.h"
#include "tools_test_support.h"

namespace {

using manager::PluginDownloadFormCore;
using manager::PluginManagerFormCore;
using platform::MessageBoxButton;
using tools_test::Shown;

// The bank's file service: each name's bytes, or its refusal.
class FakeSessionFiles final : public SessionFiles {
 public:
  // Both the flag and the login must fit, so a form that asked for a login other than its own
  // "alice" would be treated as having no session.
  bool HasSession(const std::string& login) override { return has_session && login == "alice"; }
  // The name is recorded before anything can fail, so an empty asked proves that the form stopped
  // before the transfer. A scripted failure goes before the bytes, and a name found in neither map
  // throws QVCM404.
  std::string GetFile(const std::string&, const std::string& name) override {
    asked.push_back(name);
    if (const auto failure = failures.find(name); failure != failures.end()) {
      throw TException(failure->second);
    }
    const auto found = files.find(name);
    if (found == files.end()) throw TException("QVCM404 no such server file: " + name);
    return found->second;
  }
  bool has_session = true;
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> failures;
  std::vector<std::string> asked;
};

// The "(missing)" text keeps a file that cannot be read apart from an empty one, which gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::string bytes;
  return platform::DefaultFileSystem().ReadFile(path, &bytes).ok() ? bytes : "(missing)";
}

// The names keep the order of ListFolder. The tests expect at most one name, so they do not depend
// on that order.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  (void)platform::DefaultFileSystem().ListFolder(folder, &entries);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

class PluginDownloadTest : public ::testing::Test {
 protected:
  // The records cover three cases: P1 is complete with status A, P2 has a lower-case status and
  // lacks fields, and P3 has a name that leads out of the folder. Bytes exist for libA.so alone,
  // under the server path DCPLUGIN/, so a download of another name fails unless the test adds its
  // file.
  PluginDownloadTest() {
    sessions_.answers["DCPLGQRY"].sections["DCPLGQRYZ"] = {
        {{"PLUGID", "P1"},
         {"PLUGVR", "1.0"},
         {"PLUGNM", "libA.so"},
         {"PLUGDS", "first"},
         {"STATUS", "A"},
         {"VADTIM", "2026-01-01"},
         {"VODTIM", "2027-01-01"}},
        {{"PLUGID", "P2"}, {"PLUGVR", "2.0"}, {"PLUGNM", "libB.so"}, {"STATUS", "a"}},
        {{"PLUGID", "P3"}, {"PLUGNM", "../x.so"}},
    };
    files_.files["DCPLUGIN/libA.so"] = "the plug-in's bytes";
  }
  // The form works on the fixture's view, sessions and files. A test passes its own file system
  // when the form's file access has to fail.
  PluginDownloadFormCore Form(platform::FileSystem& fs = platform::DefaultFileSystem()) {
    return PluginDownloadFormCore(view_, sessions_, files_, "alice", fs);
  }
  void Select(int index) {
    std::vector<forms::ListViewRow> rows = view_.Rows("lvPlugin");
    // An index that matches no row, such as -1, clears the selection. The tests call
    // lvPluginSelectItem themselves where the state of the button matters.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].selected = static_cast<int>(i) == index;
    view_.SetRows("lvPlugin", rows);
  }
  // The requests of the function sent so far.
  std::vector<QVIniPlus> Sent(const std::string& function) {
    std::vector<QVIniPlus> requests;
    for (const auto& [name, request] : sessions_.sent) {
      if (name == function) requests.push_back(request);
    }
    return requests;
  }
  std::string Plugin(const std::string& name) { return env_.install() + "Plugin/" + name; }

  tools_test::ToolsEnvironment env_;
  forms::MemoryFormView view_;
  tools_test::ScriptedSessions sessions_;
  FakeSessionFiles files_;
};

TEST_F(PluginDownloadTest, ListsTheBanksPluginsWithTheirStatusAndEnablesDownloadOnASelection) {
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  // The status words are compared as code page 936 bytes, while the literals here are UTF-8. The
  // upper-case "A" alone gives the first word; "a" and a missing STATUS both give the second.
  const std::string valid = platform::Cp936(u8"有效");
  const std::string invalid = platform::Cp936(u8"失效");
  // Missing fields stay as empty columns, so the later ones do not move to the left. P3 is listed
  // in spite of its name: names are judged at the download, not in the list.
  EXPECT_EQ(Shown(view_.Rows("lvPlugin")),
            (std::vector<std::string>{"P1|1.0|libA.so|first|" + valid + "|2026-01-01|2027-01-01",
                                      "P2|2.0|libB.so||" + invalid + "||",
                                      "P3||../x.so||" + invalid + "||"}));
  ASSERT_EQ(Sent("DCPLGQRY").size(), 1u);
  EXPECT_TRUE(Sent("DCPLGQRY")[0].IsSectionExist("DCPLGQRYX"));
  EXPECT_FALSE(view_.Enabled("btnDown"));
  Select(0);
  form.lvPluginSelectItem();
  EXPECT_TRUE(view_.Enabled("btnDown"));
  Select(-1);
  form.lvPluginSelectItem();
  EXPECT_FALSE(view_.Enabled("btnDown"));
  // The handler is called although the button is disabled. It checks the selection itself, answers
  // with SDKM170 and asks the bank for no file.
  form.btnDownClick();
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"SDKM170"});
  EXPECT_TRUE(files_.asked.empty());
}

TEST_F(PluginDownloadTest, AFailedOrEmptyListLeavesTheListEmpty) {
  sessions_.answers["DCPLGQRY"] = {0, {}, "the bank refused"};
  Form().FormCreate();
  EXPECT_TRUE(view_.Rows("lvPlugin").empty());
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"the bank refused"});
  // An answer without sections takes the place of the refusal. The form is opened again over the
  // same view and must show no row and keep the button disabled.
  sessions_.answers["DCPLGQRY"] = {};
  Form().FormCreate();
  EXPECT_TRUE(view_.Rows("lvPlugin").empty());
  EXPECT_FALSE(view_.Enabled("btnDown"));
}

TEST_F(PluginDownloadTest, WithoutASessionTheFormIsOnlyForClosing) {
  // The flag belongs to the file service, since this form learns from there whether the user has a
  // session; the scripted sessions stay as they are.
  files_.has_session = false;
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"SDKM013: SDKM013"});
  EXPECT_TRUE(sessions_.sent.empty());
  EXPECT_TRUE(view_.Rows("lvPlugin").empty());
  // With a session, a selected row would enable the button. Here the form must stay closed to it,
  // and even a direct call of the click handler must transfer nothing.
  view_.SetRows("lvPlugin", {{"P1", {"1.0", "libA.so"}, true}});
  form.lvPluginSelectItem();
  EXPECT_FALSE(view_.Enabled("btnDown"));
  form.btnDownClick();
  EXPECT_TRUE(files_.asked.empty());
  EXPECT_EQ(ReadFile(Plugin("libA.so")), "(missing)");
}

TEST_F(PluginDownloadTest, DownloadWritesTheFileRecordsItsDigestAndReportsIt) {
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  Select(0);
  form.btnDownClick();
  // The same bare name serves three times: behind "DCPLUGIN/" for the bank, in the Plugin folder
  // for the file, and as the key of the digest record.
  EXPECT_EQ(files_.asked, std::vector<std::string>{"DCPLUGIN/libA.so"});
  EXPECT_EQ(ReadFile(Plugin("libA.so")), "the plug-in's bytes");
  EXPECT_EQ(FolderNames(env_.install() + "Plugin"), std::vector<std::string>{"libA.so"})
      << "no temporary file stays";
  EXPECT_EQ(manager::RecordedPluginDigest("libA.so"), manager::Sha256Hex("the plug-in's bytes"));
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"SDKM172  ;libA.so"});
  const std::vector<QVIniPlus> reports = Sent("DCPLGLOG");
  ASSERT_EQ(reports.size(), 1u);
  QVProperty report = reports[0].GetProperty("DCPLGLOGX", 0);
  EXPECT_EQ(report["PLUGID"], "P1");
  EXPECT_EQ(report["PLUGVR"], "1.0");
  EXPECT_EQ(report["OPRTYP"], "D");
  // The report must carry NTBNBR although its value is empty, so the presence of the key is
  // checked apart from the value.
  EXPECT_TRUE(report.ContainsKey("NTBNBR"));
  EXPECT_EQ(report["NTBNBR"], "");
}

TEST_F(PluginDownloadTest, ANameThatIsNoBarePluginFileNameIsRefusedBeforeItBecomesAPath) {
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  // The names break the rule in different ways: a path, a wrong ending or letter case, nothing
  // before ".so", a leading dot, a blank, a backslash, text after the ending, and no name at all.
  // "x.so\n" matters because some pattern matchers let their end anchor match before a final line
  // break.
  for (const char* name : {"../x.so", "/tmp/x.so", "x.dll", "x.SO", ".so", ".hidden.so", "a b.so",
                           "sub\\x.so", "x.so\n", "libx.so.1", ""}) {
    // The row is put straight into the view, so the name reaches the click handler without passing
    // through the bank's list.
    view_.SetRows("lvPlugin", {{"P9", {"9", name}, true}});
    form.btnDownClick();
    EXPECT_EQ(env_.Boxes().back(), std::string("SDKM243: SDKM243  ;") + name) << name;
  }
  EXPECT_TRUE(files_.asked.empty());
  EXPECT_TRUE(Sent("DCPLGLOG").empty());
  EXPECT_TRUE(FolderNames(env_.install() + "Plugin").empty());
  // The accepted names mark the other side of the rule: capitals, digits, an underscore, a hyphen
  // and inner dots are allowed, and the name need not begin with "lib".
  for (const char* name : {"libA.so", "QV_conv-2.1.so", "a.so"}) {
    EXPECT_TRUE(manager::IsPluginFileName(name)) << name;
  }
}

TEST_F(PluginDownloadTest, NoFileFromTheBankWritesAndReportsNothing) {
  // The empty file is entered explicitly so that GetFile returns normally. The form itself must
  // then take a reply without bytes for a failure, SDKM245, and not write an empty plug-in.
  files_.files["DCPLUGIN/libB.so"] = "";
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  Select(1);
  form.btnDownClick();  // the bank gives an empty file
  Select(2);
  view_.SetRows("lvPlugin", {{"P4", {"4", "libC.so"}, true}});
  form.btnDownClick();  // the bank has no such file
  const std::vector<std::string> boxes = env_.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "[GetFile]Download libB.so error:SDKM245: SDKM245");
  // The bare name comes from the form's own prefix, the name with DCPLUGIN/ from the service's
  // error text, which is carried along whole.
  EXPECT_EQ(boxes[1],
            "[GetFile]Download libC.so error:QVCM404: QVCM404 no such server file: "
            "DCPLUGIN/libC.so");
  EXPECT_TRUE(FolderNames(env_.install() + "Plugin").empty());
  EXPECT_TRUE(Sent("DCPLGLOG").empty());
  // The button stays enabled after a failure, so the operator can try again without a new
  // selection.
  EXPECT_TRUE(view_.Enabled("btnDown"));
}

// The channel breaks off: the library's text, rendered with its value after it, is shown in the
// operator's language with the value in its place.
TEST_F(PluginDownloadTest, ABrokenTransferNamesItsReasonInTheOperatorsLanguage) {
  auto english = std::make_shared<FakeLanguageLayer>(437);
  english->AddMessage("QVCM176", "Communication failure (#12): %1");
  // The object has a name so that it lives until the test ends; an unnamed temporary would be
  // destroyed before the form runs.
  ScopedLanguageLayer installed(english);
  // The text consists of the code, a message with %1 and, after " ;", the value. The layer's
  // QVCM176 text replaces the message and %1 becomes "transfer closed", which gives "Communication
  // failure (#12): transfer closed". Passed on unchanged, it would show the Chinese words and a
  // bare %1.
  files_.failures["DCPLUGIN/libA.so"] =
      "QVCM176 " + platform::Cp936(u8"通讯故障(#12)：") + "%1 ;transfer closed";
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  Select(0);
  form.btnDownClick();
  EXPECT_EQ(env_.Boxes(), std::vector<std::string>{"[GetFile]Download libA.so error:QVCM176: "
                                                   "Communication failure (#12): transfer closed"});
  EXPECT_TRUE(FolderNames(env_.install() + "Plugin").empty());
  EXPECT_TRUE(Sent("DCPLGLOG").empty());
  EXPECT_TRUE(view_.Enabled("btnDown"));
}

TEST_F(PluginDownloadTest, AnExistingFileIsReplacedOnlyWhenTheOperatorAgrees) {
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(Plugin("libA.so"), "old").ok());
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  Select(0);
  // The answer is queued before the click because the box is raised and answered inside the
  // handler.
  env_.ui().QueueMessageBoxAnswer(MessageBoxButton::kCancel);
  form.btnDownClick();
  // The question shows the path with a backslash before the file name, while the helpers reach the
  // same file with a slash.
  EXPECT_EQ(env_.Boxes(),
            std::vector<std::string>{"SDKM171  ;" + env_.install() + "Plugin\\libA.so"});
  EXPECT_EQ(ReadFile(Plugin("libA.so")), "old");
  // The question comes before the transfer, so a cancelled replacement asks the bank for nothing.
  EXPECT_TRUE(files_.asked.empty());
  EXPECT_TRUE(Sent("DCPLGLOG").empty());
  env_.ui().QueueMessageBoxAnswer(MessageBoxButton::kOk);
  form.btnDownClick();
  EXPECT_EQ(ReadFile(Plugin("libA.so")), "the plug-in's bytes");
  // One report after two clicks: the cancelled attempt added none.
  EXPECT_EQ(Sent("DCPLGLOG").size(), 1u);
}

TEST_F(PluginDownloadTest, AWriteThatFailsLeavesTheOldFileAndReportsNothing) {
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(Plugin("libA.so"), "old").ok());
  // The failures are limited to paths that hold "Plugin" and to the form's own accesses. ReadFile
  // and FolderNames use the default file system and so see what really lies in the folder.
  tools_test::FailingFileSystem failing(
      [](std::string_view path) { return path.find("Plugin") != std::string_view::npos; });
  PluginDownloadFormCore form = Form(failing);
  form.FormCreate();
  Select(0);
  env_.ui().QueueMessageBoxAnswer(MessageBoxButton::kOk);
  form.btnDownClick();
  ASSERT_EQ(env_.Boxes().size(), 2u);
  // A search with rfind from position 0 can match at the start alone, so this checks the prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(env_.Boxes()[1].rfind("SDKM173  ;", 0), 0u) << env_.Boxes()[1];
  EXPECT_EQ(ReadFile(Plugin("libA.so")), "old");
  EXPECT_EQ(FolderNames(env_.install() + "Plugin"), std::vector<std::string>{"libA.so"});
  // The digest may be recorded only after the write has succeeded; otherwise the old file would
  // stand beside the digest of bytes that never reached the folder.
  EXPECT_EQ(manager::RecordedPluginDigest("libA.so"), "");
  EXPECT_TRUE(Sent("DCPLGLOG").empty());
}

// A name that differs only in letter case from the installed plug-in's, or from one downloaded and
// not installed yet, would reach that file and its digest record: it is refused.
TEST_F(PluginDownloadTest, ANameOfAnInstalledOrDownloadedPluginInAnotherLetterCaseReplacesNothing) {
  // PlugInFile names libA.so in both cases and the flag alone differs. With TRUE the name clashes
  // with the installed plug-in, SDKM246. With FALSE nothing is installed, and the clash is with
  // the earlier download, so SDKM295 names both spellings.
  const struct {
    const char* installed;  // the option PluginIntalled
    const char* name;
    const char* box;
  } cases[] = {
      {"TRUE", "liba.so", "SDKM246: SDKM246  ;liba.so"},
      {"FALSE", "LIBA.so", "SDKM295: SDKM295  ;LIBA.so ;libA.so"},
  };
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(Plugin("libA.so"), "kept").ok());
  manager::RecordPluginDigest("libA.so", manager::Sha256Hex("kept"));
  env_.SetOption("PlugInFile", "libA.so");
  PluginDownloadFormCore form = Form();
  form.FormCreate();
  env_.ui().QueueMessageBoxAnswer(MessageBoxButton::kOk);  // were it asked to replace the file
  for (const auto& c : cases) {
    env_.SetOption("PluginIntalled", c.installed);
    // The bank does have bytes for the name, so the refusal cannot come from a failed transfer.
    files_.files[std::string("DCPLUGIN/") + c.name] = "another plug-in";
    view_.SetRows("lvPlugin", {{"P5", {"5", c.name}, true}});
    form.btnDownClick();
    EXPECT_EQ(env_.Boxes().back(), c.box);
  }
  // Two boxes for two cases: the question about replacing a file was not raised, although an
  // answer to it lay ready.
  EXPECT_EQ(env_.Boxes().size(), 2u);
  EXPECT_TRUE(files_.asked.empty());
  EXPECT_EQ(FolderNames(env_.install() + "Plugin"), std::vector<std::string>{"libA.so"});
  EXPECT_EQ(ReadFile(Plugin("libA.so")), "kept");
  EXPECT_EQ(manager::RecordedPluginDigest("libA.so"), manager::Sha256Hex("kept"));
  EXPECT_TRUE(Sent("DCPLGLOG").empty());
}

// A plug-in that only counts.
class NamedPlugin final : public manager::ConversionPlugin {
 public:
  // Both conversions hand the text back unchanged; these tests look at whether the slot holds a
  // plug-in, not at what it converts.
  QVString RequestConversion(const QVString& request, QVString&) override { return request; }
  QVString RespondConversion(const QVString& response, const QVString&) override {
    return response;
  }
};

class PluginManagerTest : public ::testing::Test {
 protected:
  PluginManagerTest() {
    const std::string library = ReadFile(QV_TEST_CONVERSION_PLUGIN);
    Put("libConvDouble_whole.so", library);
    // The name fits the "lib*.so" pattern but the content has no version to read, so the file must
    // be left out without an error box.
    Put("libNoVersion.so", "no ELF file at all");
    Put("ConvDouble.so", library);  // not "lib*.so"
    // A library whose version section names a path: the same bytes with another name of the same
    // length in place of its OriginalFilename.
    std::string evil = library;
    const std::string original = "OriginalFilename=libConvDouble_whole.so";
    const size_t at = evil.find(original);
    // An EXPECT does not stop the constructor, and replace at npos would throw, hence the
    // condition below. An ASSERT cannot be used in a constructor because it returns from the
    // function.
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
      // Three characters, "lib", give way to three others, "../". The file keeps its length, and
      // the offsets its headers state still lead to the version section.
      evil.replace(at, original.size(), "OriginalFilename=../ConvDouble_whole.so");
    }
    // The capitals matter too: the error box about this library shows that the file was read, so
    // the "lib*.so" pattern is matched without regard to letter case.
    Put("LIBEVIL.SO", evil);
    services_.plugins = &slot_;
    // Both callbacks read the fixture's fields when the form calls them, so a test can change
    // active_users_ or load_failure_ between two clicks.
    services_.active_users = [this] { return active_users_; };
    // The name is recorded before the scripted failure is thrown, so loaded_ counts attempts and
    // not successes. An empty load_failure_ means that the load succeeds with a new plug-in.
    services_.load = [this](const std::string& name) -> std::shared_ptr<manager::ConversionPlugin> {
      loaded_.push_back(name);
      if (!load_failure_.empty()) throw TException(load_failure_);
      return std::make_shared<NamedPlugin>();
    };
  }
  void Put(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(
        platform::DefaultFileSystem().WriteFile(env_.install() + "Plugin/" + name, bytes).ok());
  }
  void Select(bool selected) {
    std::vector<forms::ListViewRow> rows = view_.Rows("lvPlugin");
    // The flag goes to all rows alike; since the folder yields a single row, this selects or
    // clears exactly that one.
    for (forms::ListViewRow& row : rows) row.selected = selected;
    view_.SetRows("lvPlugin", rows);
  }
  std::vector<std::string> Rows() { return Shown(view_.Rows("lvPlugin")); }
  // The row of the double's library, with its version as its section states it.
  static std::string Row(const std::string& mark) {
    // The version is read from the test library itself, so the expected row follows that library
    // and no version number is fixed here.
    CModuleVersion version;
    EXPECT_TRUE(version.Load(QV_TEST_CONVERSION_PLUGIN));
    return mark + "|QvSdk|" + version.GetValue("FileVersion") +
           "|libConvDouble_whole.so|ConvDouble_whole";
  }

  tools_test::ToolsEnvironment env_;
  forms::MemoryFormView view_;
  manager::ConversionPluginSlot slot_;
  manager::PluginManagerServices services_;
  int32_t active_users_ = 0;
  std::string load_failure_;
  std::vector<std::string> loaded_;
};

TEST_F(PluginManagerTest, ListsTheVersionedLibrariesAndMarksTheInstalledOne) {
  struct Case {
    bool loaded;
    const char* installed;
    const char* file;
    const char* mark;
  };
  // The mark needs three things at once: a plug-in in the slot, the option exactly "TRUE", and the
  // exact file name. The first case has them all; the others each break one, by an empty slot, a
  // lower-case "true", a different letter case of the name, or another name.
  const Case cases[] = {
      {true, "TRUE", "libConvDouble_whole.so", "*"},
      {false, "TRUE", "libConvDouble_whole.so", ""},  // the load failed at start
      {true, "true", "libConvDouble_whole.so", ""},
      {true, "TRUE", "LIBConvDouble_whole.so", ""},  // case counts
      {true, "TRUE", "libOther.so", ""},
  };
  for (const Case& c : cases) {
    slot_.Set(c.loaded ? std::make_shared<NamedPlugin>() : nullptr);
    env_.SetOption("PluginIntalled", c.installed);
    env_.SetOption("PlugInFile", c.file);
    PluginManagerFormCore form(view_, services_);
    form.FormCreate();
    EXPECT_EQ(form.Path(), env_.install() + "Plugin\\");
    EXPECT_EQ(Rows(), std::vector<std::string>{Row(c.mark)}) << c.installed << " " << c.file;
    // Both buttons stay disabled as long as no row is selected, even when the listed plug-in is
    // the installed one.
    EXPECT_FALSE(view_.Enabled("btnInstall"));
    EXPECT_FALSE(view_.Enabled("btnUninstall"));
  }
  // The library whose version names a path is left out with its name in an error box, each time.
  const std::vector<std::string> boxes = env_.Boxes();
  ASSERT_EQ(boxes.size(), std::size(cases));
  EXPECT_EQ(boxes[0], "SDKM243: SDKM243  ;../ConvDouble_whole.so");
}

TEST_F(PluginManagerTest, InstallIsRefusedWhileAPluginIsInstalledOrAUserIsLoggedIn) {
  PluginManagerFormCore form(view_, services_);
  form.FormCreate();
  form.btnInstallClick();  // no row selected
  Select(true);
  form.lvPluginSelectItem();
  EXPECT_TRUE(view_.Enabled("btnInstall"));
  EXPECT_FALSE(view_.Enabled("btnUninstall"));
  active_users_ = 1;
  form.btnInstallClick();
  // The user is still counted as logged in here, so both reasons for a refusal hold. The box is
  // SDKM174 and not SDKM175 again, which shows that the installed plug-in is checked before the
  // users.
  slot_.Set(std::make_shared<NamedPlugin>());
  form.btnInstallClick();
  // Both obstacles are taken away so that the next click gets as far as the load, which then
  // fails.
  slot_.Set(nullptr);
  active_users_ = 0;
  load_failure_ = "SDKM244  ;libConvDouble_whole.so";
  form.btnInstallClick();
  const std::vector<std::string> expected = {"SDKM243: SDKM243  ;../ConvDouble_whole.so", "SDKM176",
                                             "SDKM175: SDKM175", "SDKM174: SDKM174",
                                             "SDKM244: SDKM244  ;libConvDouble_whole.so"};
  EXPECT_EQ(env_.Boxes(), expected);
  // One attempt for four clicks: the first three were refused before anything was loaded.
  EXPECT_EQ(loaded_, std::vector<std::string>{"libConvDouble_whole.so"});
  EXPECT_EQ(slot_.Get(), nullptr);
  // The options must not be written before the load has succeeded; otherwise they would name a
  // plug-in that never came into the slot.
  EXPECT_FALSE(env_.HasOption("PlugInFile"));
  EXPECT_FALSE(env_.HasOption("PluginIntalled"));
  // The " *" at the end marks the selected row, unlike the "*" at the front, which marks the
  // installed plug-in. The failed install keeps the selection and sets no mark.
  EXPECT_EQ(Rows(), std::vector<std::string>{Row("") + " *"});
}

TEST_F(PluginManagerTest, InstallAndUninstallTakeEffectAtOnceAndKeepTheOptions) {
  PluginManagerFormCore form(view_, services_);
  form.FormCreate();
  form.btnUninstallClick();  // nothing selected: nothing happens
  Select(true);
  form.btnUninstallClick();  // not the installed one: nothing happens
  form.btnInstallClick();
  ASSERT_NE(slot_.Get(), nullptr);
  // The handler renews the row and keeps its selection. The buttons change places with it, without
  // a call of lvPluginSelectItem.
  EXPECT_EQ(Rows(), std::vector<std::string>{Row("*") + " *"});
  EXPECT_FALSE(view_.Enabled("btnInstall"));
  EXPECT_TRUE(view_.Enabled("btnUninstall"));
  EXPECT_EQ(env_.Option("PlugInFile"), "libConvDouble_whole.so");
  EXPECT_EQ(env_.Option("PluginIntalled"), "TRUE");
  // A request holds the plug-in; uninstall (allowed while a user is logged in) empties the slot
  // and the request's plug-in goes when the request lets it go.
  std::shared_ptr<manager::ConversionPlugin> request = slot_.Get();
  // The weak pointer watches the plug-in without keeping it alive. When it expires after the reset
  // below, neither the form nor the slot has kept a reference of its own.
  const std::weak_ptr<manager::ConversionPlugin> held = request;
  active_users_ = 1;
  form.btnUninstallClick();
  EXPECT_EQ(slot_.Get(), nullptr);
  EXPECT_FALSE(held.expired());
  request.reset();
  EXPECT_TRUE(held.expired());
  EXPECT_EQ(Rows(), std::vector<std::string>{Row("") + " *"});
  EXPECT_TRUE(view_.Enabled("btnInstall"));
  EXPECT_FALSE(view_.Enabled("btnUninstall"));
  // Uninstalling takes back both options, the name as well as the flag, so no name remains beside
  // "FALSE".
  EXPECT_EQ(env_.Option("PlugInFile"), "");
  EXPECT_EQ(env_.Option("PluginIntalled"), "FALSE");
  const std::vector<std::string> boxes = env_.Boxes();
  // The first box is skipped because it comes from FormCreate and names the library with the path.
  // The two clicks without effect added none, and renewing the row after install and uninstall did
  // not raise the library's error again.
  EXPECT_EQ(std::vector<std::string>(boxes.begin() + 1, boxes.end()),
            (std::vector<std::string>{"SDKM177", "SDKM178"}));
}

}  // namespace
