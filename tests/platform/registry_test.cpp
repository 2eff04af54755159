/*
 * Pins down FileRegistry, a registry in the Windows manner kept as text files, one for each root,
 * in a private folder. Tests write through registry_ and read back through it or through a new
 * object, which has to parse the file and so shows what reached the disk. Others change the file,
 * its mode or its folder directly, or use a file system that fails on demand. Where messages
 * matter, a LogCapture is made just before the steps that log. The last tests cover two processes,
 * failing input and output, and the choice of the default folder.
 */
#include "qvplatform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qvplatform/file_system.h"
#include "registry_test_support.h"
#include "scratch_folder.h"

namespace {

using platform::FileRegistry;
using platform::kHKeyCurrentUser;
using platform::kHKeyLocalMachine;
using platform::RegKey;
using platform::RegStatus;
using platform::RegType;
using platform::RegValue;
using platform_test::ScratchFolder;
using registry_test::LogCapture;
using registry_test::ReadFile;
using registry_test::WriteFile;

using namespace std::string_literals;

constexpr char kAppKey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";

class RegistryTest : public ::testing::Test {
 protected:
  std::string Folder() const { return temp_.path() + "reg/"; }
  std::string MachineFile() const { return Folder() + "machine.reg"; }
  std::string UserFile() const { return Folder() + "user.reg"; }
  // The value as a registry object that has never read the files sees it.
  RegStatus FreshQuery(platform::RegRoot root, std::string_view path, std::string_view name,
                       RegValue* value) {
    FileRegistry fresh(Folder());
    return fresh.QueryValue(root, path, name, value);
  }

  platform_test::ScratchFolder temp_;
  // The folder does not exist until a first successful write makes it, so a test that plants its
  // own file writes through the registry first. This path lacks the trailing slash of Folder();
  // both lead to the same place.
  FileRegistry registry_{temp_.path() + "reg"};
};

TEST(RegistryRootKeys, FormatParseAndName) {
  EXPECT_EQ(platform::FormatRootKey(kHKeyLocalMachine), "0x80000002");
  EXPECT_EQ(platform::FormatRootKey(kHKeyCurrentUser), "0x80000001");
  // Padded to eight lower-case hexadecimal digits. Formatting works for a root the registry does
  // not serve, while RootKeyName answers such a root with an empty string.
  EXPECT_EQ(platform::FormatRootKey(0x1Au), "0x0000001a");
  EXPECT_EQ(platform::RootKeyName(kHKeyLocalMachine), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(platform::RootKeyName(0x80000003u), "");

  const struct {
    const char* text;
    bool ok;
    platform::RegRoot root;
  } cases[] = {
      {"HKEY_LOCAL_MACHINE", true, kHKeyLocalMachine},
      {"hkey_current_user", true, kHKeyCurrentUser},
      {"HKLM", true, kHKeyLocalMachine},
      {"hkcu", true, kHKeyCurrentUser},
      {"0x80000002", true, kHKeyLocalMachine},
      {"0X80000001", true, kHKeyCurrentUser},
      {"HKEY_CLASSES_ROOT", false, 0},
      {"0x80000003", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    // 7 is no root in the table, so finding it afterwards shows that a failed parse leaves the
    // output alone.
    platform::RegRoot root = 7;
    EXPECT_EQ(platform::ParseRootKey(c.text, &root), c.ok) << c.text;
    EXPECT_EQ(root, c.ok ? c.root : 7u) << c.text;
  }
}

TEST(RegistryValue, DwordShowsAsSignedDecimal) {
  // The same 32 bits read as a signed number: 0xFFFFFFFF shows as -1, although the file stores it
  // as 4294967295.
  EXPECT_EQ(RegValue::Dword("n", 0xFFFFFFFFu).ToText(), "-1");
  EXPECT_EQ(RegValue::Dword("n", 42).ToText(), "42");
  EXPECT_EQ(RegValue::Sz("n", "text").ToText(), "text");
}

TEST_F(RegistryTest, FolderAndFileAreCreatedPrivate) {
  // With no umask to cut bits away, the modes checked below must come from the registry itself.
  // The old mask is put back before the first ASSERT, which could leave the test early, because
  // the umask belongs to the whole process.
  const mode_t old_umask = ::umask(0);
  const RegStatus status = registry_.SetValue(kHKeyCurrentUser, kAppKey, RegValue::Sz("a", "b"));
  ::umask(old_umask);
  ASSERT_EQ(status, RegStatus::kOk);
  struct stat st;
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  // The mask 07777 takes in the set-user, set-group and sticky bits too, so none of them may be
  // set either.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(UserFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(MachineFile()));  // the other root is another file
}

TEST_F(RegistryTest, FileHoldsTheDocumentedFormat) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("InstallPath", "/opt/q/")),
            RegStatus::kOk);
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Dword("Build", 4294967295u)),
            RegStatus::kOk);
  // An empty name stands for the key's default value, which the file spells "@".
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("", "default")),
            RegStatus::kOk);
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Settings",
                               RegValue::Sz("Limit", "5")),
            RegStatus::kOk);
  // Values stand in the order of their first write, not by name, and a blank line separates the
  // keys.
  EXPECT_EQ(ReadFile(MachineFile()),
            "[SOFTWARE\\ZRT\\QvSdk\\Application]\n"
            "InstallPath=sz:/opt/q/\n"
            "Build=dword:4294967295\n"
            "@=sz:default\n"
            "\n"
            "[SOFTWARE\\ZRT\\QvSdk\\Settings]\n"
            "Limit=sz:5\n");
}

TEST_F(RegistryTest, TextsAndNamesSurviveTheirEscapes) {
  const std::string long_text(5000, 'x');
  // The names and texts hold bytes that have a meaning in the file, such as line breaks,
  // backslashes, "=", "[" and ";". The default value and a value really named "@" are both here,
  // so the two must be spelled differently in the file.
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"crlf", "line1\r\nline2\n"},
      {"backslash", "C:\\Program Files\\QV\\"},
      {"escape-like", "\\r is not CR, \\n is not LF, \\\\"},
      {"zero", std::string("a\0b", 3)},
      {"gbk", "\xD6\xD0\xCE\xC4"},
      {"long", long_text},
      {"empty", ""},
      {"", "the default value"},
      {"@", "a value really named @"},
      {"a=b", "equals in the name"},
      {"[section]", "looks like a section"},
      {";comment", "looks like a comment"},
      {"#comment", "looks like a comment too"},
      {"name\r\nwith\\breaks", "x"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz(c.name, c.text)),
              RegStatus::kOk)
        << c.name;
  }
  const std::string file = ReadFile(MachineFile());
  // The line breaks inside the text become two-character escapes, and the real newline at the end
  // shows that the value stays on one line.
  EXPECT_NE(file.find("crlf=sz:line1\\r\\nline2\\n\n"), std::string::npos) << file;
  EXPECT_NE(file.find("backslash=sz:C:\\\\Program Files\\\\QV\\\\\n"), std::string::npos);

  FileRegistry fresh(Folder());
  std::vector<RegValue> values;
  ASSERT_EQ(fresh.EnumValues(kHKeyLocalMachine, kAppKey, &values), RegStatus::kOk);
  // The count must match before the loop, which uses the index of each value to look up its case.
  // This also checks that the order of writing survives the file.
  ASSERT_EQ(values.size(), std::size(cases));
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i], RegValue::Sz(cases[i].name, cases[i].text)) << cases[i].name;
  }
}

TEST_F(RegistryTest, KeyPathsAndNamesIgnoreAsciiCaseAndKeepTheFirstCase) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("InstallPath", "/a/")),
            RegStatus::kOk);
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "software\\zrt\\QVSDK\\application",
                               RegValue::Sz("INSTALLPATH", "/b/")),
            RegStatus::kOk);
  ASSERT_EQ(registry_.CreateKey(kHKeyLocalMachine, "software\\ZRT\\qvsdk\\Other"), RegStatus::kOk);

  RegValue value;
  ASSERT_EQ(
      FreshQuery(kHKeyLocalMachine, "Software\\Zrt\\QvSdk\\APPLICATION", "installpath", &value),
      RegStatus::kOk);
  // The second write replaced the data but kept the spelling of the name from the first one.
  EXPECT_EQ(value, RegValue::Sz("InstallPath", "/b/"));

  std::vector<std::string> names;
  ASSERT_EQ(registry_.EnumSubKeys(kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk", &names),
            RegStatus::kOk);
  // "Other" was created under a path in another letter case, yet it joins the existing QvSdk key
  // instead of starting a second one.
  EXPECT_EQ(names, (std::vector<std::string>{"Application", "Other"}));
  // An empty path means the root itself, so this lists the top-level keys.
  ASSERT_EQ(registry_.EnumSubKeys(kHKeyLocalMachine, "", &names), RegStatus::kOk);
  EXPECT_EQ(names, (std::vector<std::string>{"SOFTWARE"}));

  // Only ASCII letters fold: the bytes of a double-byte character are compared as they are.
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("\xC4", "upper")),
            RegStatus::kOk);
  // 0xC4 and 0xE4 differ by 0x20, just as "D" and "d" do; folding beyond ASCII would wrongly match
  // them.
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "\xE4", &value), RegStatus::kNotFound);
}

TEST_F(RegistryTest, TypesEnumerationOrderAndMissingThings) {
  RegKey key;
  // Passing registry_ ties the key to the scratch folder.
  ASSERT_EQ(RegKey::Create(kHKeyCurrentUser, "Software\\Test", &key, registry_), RegStatus::kOk);
  ASSERT_EQ(key.WriteString("z", "last letter"), RegStatus::kOk);
  ASSERT_EQ(key.WriteDword("a", 7), RegStatus::kOk);
  ASSERT_EQ(key.WriteString("m", "middle"), RegStatus::kOk);
  ASSERT_EQ(key.WriteDword("z", 1), RegStatus::kOk);  // a new type for an existing value

  std::vector<RegValue> values;
  ASSERT_EQ(key.Values(&values), RegStatus::kOk);
  // "z" was rewritten last and with another type but keeps its first place: a value is replaced
  // where it stands.
  EXPECT_EQ(values, (std::vector<RegValue>{RegValue::Dword("z", 1), RegValue::Dword("a", 7),
                                           RegValue::Sz("m", "middle")}));

  std::string text;
  uint32_t number = 0;
  EXPECT_EQ(key.ReadDword("A", &number), RegStatus::kOk);
  EXPECT_EQ(number, 7u);
  // A value of the other type is told apart from a missing one; no conversion from dword to text
  // takes place.
  EXPECT_EQ(key.ReadString("a", &text), RegStatus::kTypeMismatch);
  EXPECT_EQ(key.ReadString("missing", &text), RegStatus::kNotFound);

  RegKey missing;
  EXPECT_EQ(RegKey::Open(kHKeyCurrentUser, "Software\\Nothing", &missing, registry_),
            RegStatus::kNotFound);
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(registry_.EnumValues(kHKeyCurrentUser, "Software\\Nothing", &values),
            RegStatus::kNotFound);
  // A key made without values exists and is empty; its parent exists through it.
  ASSERT_EQ(registry_.CreateKey(kHKeyCurrentUser, "Software\\Empty\\Leaf"), RegStatus::kOk);
  // A new object has to find the key in the file, so a key without values must be written there
  // too.
  ASSERT_EQ(FileRegistry(Folder()).EnumValues(kHKeyCurrentUser, "Software\\Empty\\Leaf", &values),
            RegStatus::kOk);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(registry_.KeyExists(kHKeyCurrentUser, "Software\\Empty"), RegStatus::kOk);
  // The two roots are separate trees: the path made under the current user does not show under the
  // local machine.
  EXPECT_EQ(registry_.KeyExists(kHKeyLocalMachine, "Software\\Empty"), RegStatus::kNotFound);
}

TEST_F(RegistryTest, MalformedArgumentsAreRefused) {
  const RegValue value = RegValue::Sz("n", "v");
  EXPECT_EQ(registry_.SetValue(0x80000003u, "Software", value), RegStatus::kInvalidArgument);
  // Two backslashes in a row would make a key part with no name, and a CR or LF in the next two
  // paths would break the header line in the file.
  EXPECT_EQ(registry_.SetValue(kHKeyLocalMachine, "a\\\\b", value), RegStatus::kInvalidArgument);
  EXPECT_EQ(registry_.SetValue(kHKeyLocalMachine, "a\nb", value), RegStatus::kInvalidArgument);
  EXPECT_EQ(registry_.SetValue(kHKeyLocalMachine, "a\rb", value), RegStatus::kInvalidArgument);
  // An empty path is the root itself, which cannot be deleted.
  EXPECT_EQ(registry_.DeleteKey(kHKeyLocalMachine, ""), RegStatus::kInvalidArgument);
  // The arguments are checked before anything is written, so no file has come into being.
  EXPECT_FALSE(std::filesystem::exists(MachineFile()));

  // One leading or trailing backslash is tolerated; "]" and "[" are ordinary key-name bytes.
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "\\a]b\\[c]\\", value), RegStatus::kOk);
  RegValue read;
  EXPECT_EQ(FreshQuery(kHKeyLocalMachine, "a]b\\[c]", "n", &read), RegStatus::kOk);
  EXPECT_EQ(read, value);
}

TEST_F(RegistryTest, DeleteValueAndKeyWithItsSubKeys) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "A\\B", RegValue::Sz("keep", "1")),
            RegStatus::kOk);
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "A\\B", RegValue::Sz("drop", "2")),
            RegStatus::kOk);
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "A\\B\\C\\D", RegValue::Sz("deep", "3")),
            RegStatus::kOk);
  // "A\BC" begins with the same text as "A\B" but is no child of it. A delete that compared plain
  // prefixes would take it along.
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "A\\BC", RegValue::Sz("sibling", "4")),
            RegStatus::kOk);

  EXPECT_EQ(registry_.DeleteValue(kHKeyLocalMachine, "a\\b", "DROP"), RegStatus::kOk);
  // The first delete reached the value under another letter case, so a second one finds nothing
  // left.
  EXPECT_EQ(registry_.DeleteValue(kHKeyLocalMachine, "a\\b", "drop"), RegStatus::kNotFound);
  EXPECT_EQ(registry_.DeleteValue(kHKeyLocalMachine, "a\\none", "x"), RegStatus::kNotFound);

  EXPECT_EQ(registry_.DeleteKey(kHKeyLocalMachine, "a\\b"), RegStatus::kOk);
  EXPECT_EQ(registry_.DeleteKey(kHKeyLocalMachine, "a\\b"), RegStatus::kNotFound);
  FileRegistry fresh(Folder());
  // The new object shows that the key and the whole tree below it are gone from the file, not just
  // from the memory of registry_.
  EXPECT_EQ(fresh.KeyExists(kHKeyLocalMachine, "A\\B"), RegStatus::kNotFound);
  EXPECT_EQ(fresh.KeyExists(kHKeyLocalMachine, "A\\B\\C\\D"), RegStatus::kNotFound);
  RegValue value;
  EXPECT_EQ(fresh.QueryValue(kHKeyLocalMachine, "A\\BC", "sibling", &value), RegStatus::kOk);

  // The parent of a deleted key stays, also when it existed only through that key.
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "P\\Q\\R", RegValue::Sz("v", "1")),
            RegStatus::kOk);
  EXPECT_EQ(registry_.DeleteKey(kHKeyLocalMachine, "p\\q\\r"), RegStatus::kOk);
  EXPECT_EQ(FileRegistry(Folder()).KeyExists(kHKeyLocalMachine, "P\\Q"), RegStatus::kOk);
  std::vector<std::string> names;
  ASSERT_EQ(registry_.EnumSubKeys(kHKeyLocalMachine, "p", &names), RegStatus::kOk);
  EXPECT_EQ(names, (std::vector<std::string>{"Q"}));

  RegKey a;
  ASSERT_EQ(RegKey::Open(kHKeyLocalMachine, "A", &a, registry_), RegStatus::kOk);
  // The name is relative to the open key "A". "A\B" was deleted above, so "A" has no sub-keys left
  // but still exists.
  EXPECT_EQ(a.DeleteSubKey("bc"), RegStatus::kOk);
  EXPECT_EQ(a.SubKeyNames(&names), RegStatus::kOk);
  EXPECT_TRUE(names.empty());
}

TEST_F(RegistryTest, DamagedLinesAreSkippedLoggedAndKeptOnRewrite) {
  ASSERT_EQ(registry_.CreateKey(kHKeyLocalMachine, "Seed"), RegStatus::kOk);  // makes the folder
  // The s suffix at the end builds the string with its full length; without it the zero byte in
  // the "z" line would cut the text short. The number given to "c" is 2 to the power of 32, one
  // more than a dword can hold.
  const std::string damaged =
      "orphan=sz:before any section\n"
      "[Good]\r\n"
      "a=sz:one\r\n"
      "no equals sign\n"
      "b=text:unknown type\n"
      "c=dword:4294967296\n"
      "d=dword:12a\n"
      "e=dword:-1\n"
      "f=sz:bad \\q escape\n"
      "g=sz:trailing backslash\\\n"
      "=sz:empty name\n"
      "h=dword:17\n"
      "; a comment\n"
      "# another\n"
      "z=sz:zero\0byte\n"
      "[Bad\\\\Path]\n"
      "lost=sz:under a bad section\n"
      "[Good\\Child]\n"
      "i=sz:two\n"s;
  WriteFile(MachineFile(), damaged);

  LogCapture log;
  std::vector<RegValue> values;
  ASSERT_EQ(registry_.EnumValues(kHKeyLocalMachine, "Good", &values), RegStatus::kOk);
  // Values before and after the bad lines survive, and the CR of a CR LF line ending is not part
  // of the text "one".
  EXPECT_EQ(values, (std::vector<RegValue>{RegValue::Sz("a", "one"), RegValue::Dword("h", 17)}));
  RegValue value;
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, "Good\\Child", "i", &value), RegStatus::kOk);
  EXPECT_EQ(log.lines().size(), 12u);
  EXPECT_TRUE(log.Contains("line 1:")) << testing::PrintToString(log.lines());
  EXPECT_TRUE(log.Contains("line 17:"));
  // A second read of the unchanged file logs nothing more.
  ASSERT_EQ(registry_.EnumValues(kHKeyLocalMachine, "Good", &values), RegStatus::kOk);
  EXPECT_EQ(log.lines().size(), 12u);

  // A write puts out the whole file from what was understood, so the bad lines and the comments
  // would be lost. The old file is therefore kept as a copy first, which adds the thirteenth note.
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "Good", RegValue::Sz("new", "value")),
            RegStatus::kOk);
  const std::vector<std::string> copies = registry_test::DamagedCopies(Folder(), "machine.reg");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadFile(Folder() + copies[0]), damaged);
  ASSERT_EQ(log.lines().size(), 13u) << testing::PrintToString(log.lines());
  EXPECT_NE(log.lines().back().find(".damaged"), std::string::npos);
  EXPECT_EQ(ReadFile(MachineFile()),
            "[Good]\na=sz:one\nh=dword:17\nnew=sz:value\n\n[Good\\Child]\ni=sz:two\n");
}

// A read follows the file, whoever changed it: rewritten in place, replaced through another
// registry object (as another process does), or removed.
TEST_F(RegistryTest, AReadSeesTheFileAsItIsNow) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("Path", "/a/")),
            RegStatus::kOk);
  RegValue value;
  // This read lets registry_ load the file, so the next ones show that it notices a change and
  // does not answer from memory.
  ASSERT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "Path", &value), RegStatus::kOk);
  WriteFile(MachineFile(), "[SOFTWARE\\ZRT\\QvSdk\\Application]\nPath=sz:/rewritten/\n");
  ASSERT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "Path", &value), RegStatus::kOk);
  EXPECT_EQ(value.text, "/rewritten/");

  FileRegistry other(Folder());
  ASSERT_EQ(other.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("Path", "/other/")),
            RegStatus::kOk);
  ASSERT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "Path", &value), RegStatus::kOk);
  EXPECT_EQ(value.text, "/other/");

  // With the file gone the key is gone as well, not only its value.
  ASSERT_TRUE(std::filesystem::remove(MachineFile()));
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "Path", &value),
            RegStatus::kNotFound);
  EXPECT_EQ(registry_.KeyExists(kHKeyLocalMachine, kAppKey), RegStatus::kNotFound);
}

TEST_F(RegistryTest, GarbageFileReadsAsEmptyWithoutCrashing) {
  ASSERT_EQ(registry_.CreateKey(kHKeyLocalMachine, "Seed"), RegStatus::kOk);
  std::string garbage;
  // A repeatable mix of bytes: 7919 is odd, so each run of 256 steps yields every byte value once.
  // For example, i = 1 gives 7919 & 0xFF = 0xEF.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) & 0xFF));
  WriteFile(MachineFile(), garbage);
  LogCapture log;
  // "Seed" was in the file that the garbage replaced, so finding it would mean that old content
  // was still being used.
  EXPECT_EQ(registry_.KeyExists(kHKeyLocalMachine, "Seed"), RegStatus::kNotFound);
  EXPECT_FALSE(log.lines().empty());
}

TEST_F(RegistryTest, FileThatOthersCanWriteIsIgnored) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("InstallPath", "/a/")),
            RegStatus::kOk);
  const std::string before = ReadFile(MachineFile());
  ASSERT_EQ(::chmod(MachineFile().c_str(), 0666), 0);

  LogCapture log;
  RegValue value;
  // A read of a refused file answers as if the value did not exist, whereas a write says
  // kAccessDenied. Code that only reads learns the reason from the log.
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "InstallPath", &value),
            RegStatus::kNotFound);
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "InstallPath", &value),
            RegStatus::kNotFound);
  EXPECT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("x", "y")),
            RegStatus::kAccessDenied);
  EXPECT_EQ(ReadFile(MachineFile()), before);
  // Two reads and a write were refused for the same cause, but it is logged once.
  ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
  EXPECT_NE(log.lines()[0].find("can be written by others (mode 0666"), std::string::npos);

  // Mended, it is read again.
  ASSERT_EQ(::chmod(MachineFile().c_str(), 0600), 0);
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, kAppKey, "InstallPath", &value),
            RegStatus::kOk);
}

TEST_F(RegistryTest, FolderThatOthersCanWriteIsIgnored) {
  ASSERT_EQ(registry_.SetValue(kHKeyCurrentUser, "K", RegValue::Sz("n", "v")), RegStatus::kOk);
  // The file keeps its private mode here; the open folder alone is enough for a refusal, since
  // whoever can write a folder can replace the files in it.
  ASSERT_EQ(::chmod(Folder().c_str(), 0777), 0);
  LogCapture log;
  RegValue value;
  EXPECT_EQ(registry_.QueryValue(kHKeyCurrentUser, "K", "n", &value), RegStatus::kNotFound);
  EXPECT_EQ(registry_.SetValue(kHKeyCurrentUser, "K", RegValue::Sz("n", "w")),
            RegStatus::kAccessDenied);
  EXPECT_TRUE(log.Contains("folder"));
  ASSERT_EQ(::chmod(Folder().c_str(), 0700), 0);
  EXPECT_EQ(registry_.QueryValue(kHKeyCurrentUser, "K", "n", &value), RegStatus::kOk);
  // The refused write of "w" left nothing behind, so the old value returns once the mode is
  // mended.
  EXPECT_EQ(value.text, "v");
}

TEST_F(RegistryTest, SymbolicLinkInPlaceOfTheFileIsIgnored) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "K", RegValue::Sz("n", "v")), RegStatus::kOk);
  // The link leads to a valid registry file with a private mode, so the refusal can only come from
  // the link itself.
  std::filesystem::rename(MachineFile(), Folder() + "elsewhere.reg");
  std::filesystem::create_symlink(Folder() + "elsewhere.reg", MachineFile());
  LogCapture log;
  RegValue value;
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, "K", "n", &value), RegStatus::kNotFound);
  EXPECT_EQ(registry_.SetValue(kHKeyLocalMachine, "K", RegValue::Sz("n", "w")),
            RegStatus::kAccessDenied);
  EXPECT_EQ(log.lines().size(), 1u);
  // A rename onto the path would have replaced the link with a plain file; the refused write did
  // not get that far.
  EXPECT_TRUE(std::filesystem::is_symlink(MachineFile()));
}

// Both processes write under one key at once; neither loses a write and each sees the other's.
TEST_F(RegistryTest, TwoProcessesWriteOneKeyWithoutLosingValues) {
  constexpr int kEach = 40;
  constexpr char kKey[] = "SOFTWARE\\ZRT\\QvSdk\\Shared";
  ASSERT_EQ(registry_.CreateKey(kHKeyLocalMachine, kKey), RegStatus::kOk);
  // Carries one byte from the parent to the child once the parent has made its writes, so that the
  // child does not look for them too early.
  int parent_done[2];
  ASSERT_EQ(::pipe(parent_done), 0);

  // The letter in front keeps the names of the two processes apart, as in "p0" and "c0", so a
  // missing value means a lost write and not an overwritten one.
  const auto write_values = [&](FileRegistry& registry, char who) {
    for (int i = 0; i < kEach; ++i) {
      const std::string name = std::string(1, who) + std::to_string(i);
      if (registry.SetValue(kHKeyLocalMachine, kKey, RegValue::Sz(name, name + "-value")) !=
          RegStatus::kOk) {
        return false;
      }
    }
    return true;
  };
  const auto sees_all = [&](FileRegistry& registry) {
    for (char who : {'p', 'c'}) {
      for (int i = 0; i < kEach; ++i) {
        const std::string name = std::string(1, who) + std::to_string(i);
        RegValue value;
        if (registry.QueryValue(kHKeyLocalMachine, kKey, name, &value) != RegStatus::kOk ||
            value.text != name + "-value") {
          return false;
        }
      }
    }
    return true;
  };

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(parent_done[1]);
    // Built after the fork, so the child works with its own object and not with its copy of
    // registry_. The two processes then meet only through the files.
    FileRegistry own(Folder());
    bool ok = write_values(own, 'c');
    char byte;
    // The child has closed its copy of the write end, so if the parent ends without sending the
    // byte, read returns 0 and the child fails instead of waiting for ever.
    ok = ok && ::read(parent_done[0], &byte, 1) == 1 && sees_all(own);
    ::_exit(ok ? 0 : 1);
  }
  ::close(parent_done[0]);
  const bool wrote = write_values(registry_, 'p');
  // Sent even if a write failed, since the child waits for it and the parent waits for the child
  // below.
  ASSERT_EQ(::write(parent_done[1], "x", 1), 1);
  ::close(parent_done[1]);
  int status = 0;
  // The child's writes are complete once it has ended, so the parent can look for all of them
  // afterwards.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(wrote);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child missed values";
  EXPECT_TRUE(sees_all(registry_));
  std::vector<RegValue> values;
  ASSERT_EQ(FileRegistry(Folder()).EnumValues(kHKeyLocalMachine, kKey, &values), RegStatus::kOk);
  // 40 values from each process make 80, counted by an object that took no part in the writing.
  EXPECT_EQ(values.size(), 2u * kEach);
}

// A file system whose reads of registry files, writes of new files or renames fail on demand.
class FailingFileSystem : public platform::ForwardingFileSystem {
 public:
  // With the flags off, calls go through to the real file system. They are looked at on each call,
  // so a test can switch a fault on and off under a registry that is already in use.
  FailingFileSystem() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  bool fail_read = false;
  bool fail_write = false;
  bool fail_rename = false;

  platform::FsStatus ReadPrivateFile(std::string_view path, const platform::PrivateFileRule& rule,
                                     platform::PrivateFile* file) override {
    // The real read runs first: a failure of its own is passed on unchanged, and a success is
    // turned into an EIO failure that keeps the file's info but drops its contents.
    const platform::FsStatus status = ForwardingFileSystem::ReadPrivateFile(path, rule, file);
    if (!fail_read || !status.ok()) return status;
    *file = platform::PrivateFile{.refusal = platform::PrivateFileRefusal::kCannotRead,
                                  .error = EIO,
                                  .info = file->info,
                                  .contents = {}};
    return platform::FsStatus::Error("cannot read: injected");
  }

  platform::FsStatus WriteNewFile(std::string_view path, std::string_view contents,
                                  int mode) override {
    if (!fail_write) return ForwardingFileSystem::WriteNewFile(path, contents, mode);
    // Half the content reaches the disk before the failure, as on a full disk.
    (void)ForwardingFileSystem::WriteNewFile(path, contents.substr(0, contents.size() / 2), mode);
    // Half a file is on the disk at this point, so the caller has something to clean up.
    return platform::FsStatus::Error("cannot write \"" + std::string(path) + "\": disk full");
  }
  platform::FsStatus RenameFile(std::string_view from, std::string_view to) override {
    // Nothing is moved, which leaves a complete temporary file under its old name.
    if (fail_rename) return platform::FsStatus::Error("cannot rename: injected");
    return ForwardingFileSystem::RenameFile(from, to);
  }
};

// A write that fails leaves the old file whole, no temporary file behind, a logged error, and a
// registry that still reads the old content.
TEST_F(RegistryTest, FailedWriteLeavesTheOldFileWhole) {
  // Declared before the registry that uses it, so that it is destroyed after it.
  FailingFileSystem files;
  FileRegistry registry(Folder(), files);
  ASSERT_EQ(registry.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("InstallPath", "/a/")),
            RegStatus::kOk);
  const std::string before = ReadFile(MachineFile());

  // Pointers to the flags let one loop try each fault alone: first a half-written temporary file,
  // then a whole one that cannot take its final name.
  for (bool* fault : {&files.fail_write, &files.fail_rename}) {
    *fault = true;
    LogCapture log;
    EXPECT_EQ(registry.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("InstallPath", "/b/")),
              RegStatus::kIoError);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(ReadFile(MachineFile()), before);
    RegValue value;
    ASSERT_EQ(registry.QueryValue(kHKeyLocalMachine, kAppKey, "InstallPath", &value),
              RegStatus::kOk);
    // The new value must not stay in memory after the failure, or this object would disagree with
    // the file.
    EXPECT_EQ(value.text, "/a/");
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
    }
    *fault = false;
  }
}

// A file that cannot be read reads as empty with a logged note, and a change to it is refused
// with kIoError rather than written over the content it could not read.
TEST_F(RegistryTest, UnreadableFileIsNeitherTrustedNorOverwritten) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("InstallPath", "/a/")),
            RegStatus::kOk);
  const std::string before = ReadFile(MachineFile());
  FailingFileSystem files;
  files.fail_read = true;
  // A new object has nothing in memory, so it depends on the read that fails. registry_, which
  // wrote the file, uses the real file system.
  FileRegistry registry(Folder(), files);
  RegValue value;
  {
    LogCapture log;
    EXPECT_EQ(registry.QueryValue(kHKeyLocalMachine, kAppKey, "InstallPath", &value),
              RegStatus::kNotFound);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot read"), std::string::npos);
  }
  // kIoError and not kAccessDenied: the file was not refused for its mode or owner, its content
  // could not be had. Writing now would replace "InstallPath" with a file that holds just "Other".
  EXPECT_EQ(registry.SetValue(kHKeyLocalMachine, kAppKey, RegValue::Sz("Other", "x")),
            RegStatus::kIoError);
  EXPECT_EQ(ReadFile(MachineFile()), before);
}

TEST(RegistryDefaultDir, ComesFromTheEnvironment) {
  const char* names[] = {"QVSDK_REGISTRY_DIR", "XDG_CONFIG_HOME", "HOME"};
  // The flag tells a variable that was unset from one that was empty, so that each can be put back
  // as it was.
  std::vector<std::pair<std::string, bool>> saved;
  for (const char* name : names) {
    const char* value = ::getenv(name);
    saved.emplace_back(value == nullptr ? "" : value, value != nullptr);
  }
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  };
  const std::string cwd = std::filesystem::current_path().string();
  // The first usable variable wins. QVSDK_REGISTRY_DIR is taken as the folder itself, and a
  // relative one is joined to the current folder: from /w, "rel/reg" gives /w/rel/reg/.
  // XDG_CONFIG_HOME counts only if absolute and gets "qvsdk/" added; otherwise HOME with
  // ".config/qvsdk/" is used. An empty QVSDK_REGISTRY_DIR counts as unset, and each result ends in
  // a single slash.
  const struct {
    const char* registry_dir;
    const char* config_home;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/srv/reg", "/x", "/home/u", "/srv/reg/"},
      {"/srv/reg/", nullptr, nullptr, "/srv/reg/"},
      {"rel/reg", nullptr, "/home/u", cwd + (cwd == "/" ? "" : "/") + "rel/reg/"},
      {"", "/cfg", "/home/u", "/cfg/qvsdk/"},
      {nullptr, "/cfg/", "/home/u", "/cfg/qvsdk/"},
      {nullptr, "relative", "/home/u", "/home/u/.config/qvsdk/"},
      {nullptr, nullptr, "/home/u/", "/home/u/.config/qvsdk/"},
  };
  for (const auto& c : cases) {
    set("QVSDK_REGISTRY_DIR", c.registry_dir);
    set("XDG_CONFIG_HOME", c.config_home);
    set("HOME", c.home);
    // EXPECT and not ASSERT, so that a failed case still reaches the loop that restores the
    // environment for later tests.
    EXPECT_EQ(platform::DefaultRegistryDir(), c.expected)
        << (c.registry_dir ? c.registry_dir : "(unset)");
  }
  for (size_t i = 0; i < std::size(names); ++i) {
    set(names[i], saved[i].second ? saved[i].first.c_str() : nullptr);
  }
}

}  // namespace
