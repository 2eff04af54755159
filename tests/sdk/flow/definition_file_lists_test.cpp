// The listed definition files and the login's renewal of them against the QVCom double and the
// real crypto library: the tables built from the lists, the fetch on first use (again when the
// file was deleted), the path rules that keep the bank's names inside SysProp, and UpdateProfile's
// revision marks, folders, digests and failures.
#include "sdk/engine/definition_file_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "bank_fixture.h"
#include "framework/types/t_exception.h"
#include "qvplatform/file_system.h"
#include "qvplatform/literal_text.h"
#include "sdk/engine/listed_file_paths.h"
#include "sdk/engine/listed_files_update.h"

namespace {

using flow_test::BankFile;
using flow_test::DigestText;
using qvtest::qvcom_entry::kGetSvrFile;

// Every test starts with all listed flows stored, digested and loaded. Store changes only the file
// on disk, so a test that rewrites a list calls LoadDefinitionFileLists again before it uses the
// tables; UpdateProfile compares against the stored list and needs no such call.
class DefinitionFileListsTest : public flow_test::BankFixture {
 protected:
  // The path is joined without a separator, so propDir_ has to end with one.
  bool Exists(const std::string& relative) {
    return platform::DefaultFileSystem().Exists(propDir_ + relative);
  }
  std::string ListPath(const std::string& relative) { return propDir_ + relative; }
};

TEST_F(DefinitionFileListsTest, TheListsGiveUpperCaseNamesLocalPathsAndDigests) {
  EXPECT_EQ(g_propDefinitionFiles.Size(), flow_test::ListedFlows().size());  // "#NOTE" left out
  // The local path joins its parts with backslashes, although the tests reach the same files with
  // forward slashes.
  EXPECT_EQ(GetDefinitionFilePath("DCQRYTRS"), propDir_ + "DCCFGFILE\\DCQRYTRS.XML");
  // A name that is not in the table comes back unchanged instead of as an error.
  EXPECT_EQ(GetDefinitionFilePath("DcQryTrs"), "DcQryTrs");  // names are compared exactly
  // Digests are taken over the plain text, not over the enciphered bytes on disk.
  EXPECT_EQ(g_propDefinitionDigests.Get("DCQRYTRS"),
            DigestText(BankFile("DCCFGFILE/DCQRYTRS.XML")));
  EXPECT_TRUE(com_.Requests(kGetSvrFile).empty());
}

TEST_F(DefinitionFileListsTest, ListKeysWithUnsafeSegmentsAreLeftOut) {
  // Only the first key is acceptable. The others hold a parent segment, an empty segment, a colon,
  // a parent segment between backslashes, a "." segment and a control character.
  Store("DCCFGFILE/FILESTOBEDOWNLOADED.TXT",
        "SUB/ABC.DEF.XML=DCCFGFILE+1\n../EVIL.XML=DCCFGFILE+1\nA//B.XML=DCCFGFILE+1\n"
        "C:D.XML=DCCFGFILE+1\nX\\..\\Y.XML=DCCFGFILE+1\n./Z.XML=DCCFGFILE+1\n"
        "CTL\x01.XML=DCCFGFILE+1");
  LoadDefinitionFileLists();
  EXPECT_EQ(g_propDefinitionFiles.Snapshot().size(), 1u);
  // The table name is cut at the first dot and loses its folder, so "SUB/ABC.DEF.XML" is listed as
  // "ABC", while the path keeps both.
  EXPECT_EQ(g_propDefinitionFiles.Get("ABC"), propDir_ + "DCCFGFILE\\SUB\\ABC.DEF.XML");

  std::string path, error;
  // The length 13 is given because the name holds a NUL: 10 characters of "DCCFGFILE/" and three
  // of "a\0b". Without it the string would end at "a" and the case would test nothing.
  for (const std::string& name :
       std::vector<std::string>{"DCCFGFILE/../../etc", "DCCFGFILE/", "DCCFGFILE/a\\b",
                                std::string("DCCFGFILE/a\0b", 13), "/abs", "DCCFGFILE/./x"}) {
    EXPECT_FALSE(ListedFileLocalPath(propDir_, name, path, error)) << name;
  }
}

TEST_F(DefinitionFileListsTest, AListedFileWithoutDigestIsFetchedOnceAndSigned) {
  const std::string text = BankFile("DCCFGFILE/DCQRYTRS.XML");
  // DCQRYTRS gets no digest and so counts as not yet fetched. DCBATPAY keeps its own, to show that
  // signing one file leaves the other entries in place.
  Store("DCCFGFILE/FILESSIGN.TXT", "DCBATPAY=" + DigestText(BankFile("DCCFGFILE/DCBATPAY.XML")));
  Store("DCCFGFILE/FILESTOBEDOWNLOADED.TXT",
        "SUB/DCQRYTRS.XML=DCCFGFILE+1\nDCBATPAY.XML=DCCFGFILE+1");
  LoadDefinitionFileLists();
  com_.On(kGetSvrFile, "DCCFGFILE/SUB/DCQRYTRS.XML").Reply(text);

  EXPECT_TRUE(EnsureDefinitionFile("DCQRYTRS"));
  // The second call finds both digest and file, so it succeeds without asking the host; the count
  // below stays at one.
  EXPECT_TRUE(EnsureDefinitionFile("DCQRYTRS"));
  EXPECT_EQ(com_.Requests(kGetSvrFile).size(), 1u);
  EXPECT_EQ(Stored("DCCFGFILE/SUB/DCQRYTRS.XML"), text);  // the SUB folder was made
  EXPECT_EQ(Stored("DCCFGFILE/FILESSIGN.TXT"),
            "DCBATPAY=" + DigestText(BankFile("DCCFGFILE/DCBATPAY.XML")) +
                "\nDCQRYTRS=" + DigestText(text));
  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::DefaultFileSystem().ListFolder(propDir_ + "DCCFGFILE", &entries).ok());
  for (const auto& entry : entries)
    EXPECT_EQ(entry.name.find(".saving"), std::string::npos) << entry.name;  // no leftovers

  // A file deleted since is fetched again instead of failing every request.
  (void)platform::DefaultFileSystem().DeleteFile(propDir_ + "DCCFGFILE/SUB/DCQRYTRS.XML");
  com_.On(kGetSvrFile, "DCCFGFILE/SUB/DCQRYTRS.XML").Reply(text);
  // The digest is still recorded at this point, so it is the missing file that causes the fetch.
  EXPECT_TRUE(EnsureDefinitionFile("DCQRYTRS"));
  EXPECT_EQ(com_.Requests(kGetSvrFile).size(), 2u);
}

TEST_F(DefinitionFileListsTest, AFailedFetchRecordsNothingAndIsTriedAgain) {
  // Drops the digests the fixture stored; with digest and file both present, EnsureDefinitionFile
  // would not ask the host at all.
  Store("DCCFGFILE/FILESSIGN.TXT", "");
  LoadDefinitionFileLists();
  com_.On(kGetSvrFile, "DCCFGFILE/DCQRYTRS.XML").Fail("no such file");
  EXPECT_THROW(EnsureDefinitionFile("DCQRYTRS"), TException);
  // A digest recorded here would make the next call accept the old file instead of trying again.
  EXPECT_FALSE(g_propDefinitionDigests.Contains("DCQRYTRS"));
  com_.On(kGetSvrFile, "DCCFGFILE/DCQRYTRS.XML").Reply("<REQUEST/>");
  EXPECT_TRUE(EnsureDefinitionFile("DCQRYTRS"));
}

TEST_F(DefinitionFileListsTest, UpdateProfileFetchesOnlyChangedRevisions) {
  Store("DCCFGFILE/FILESTOBEDOWNLOADED.TXT",
        "A.XML=DCCFGFILE+1\nSUB/ABC.DEF.XML=DCCFGFILE\nSAME.XML=DCCFGFILE+3\n../X.XML=DCCFGFILE+1");
  // "old" is no real digest and no SAME.XML is stored: an unchanged revision is neither fetched
  // nor checked, and its entry is carried over as it stands.
  Store("DCCFGFILE/FILESSIGN.TXT", "SAME=old");
  // A goes from 1 to 2 and ABC from no mark to 7, so both are fetched. SAME stays at 3, NEW is
  // left for its first use, and the unsafe and commented lines are passed over.
  const std::string newList =
      "A.XML=DCCFGFILE+2\nSUB/ABC.DEF.XML=DCCFGFILE+7\nSAME.XML=DCCFGFILE+3\nNEW.XML=DCCFGFILE+1\n"
      "../X.XML=DCCFGFILE+2\n#C.XML=DCCFGFILE+9";
  com_.On(kGetSvrFile, "DCCFGFILE/FILESTOBEDOWNLOADED.TXT").Reply(newList);
  com_.On(kGetSvrFile, "DCCFGFILE/A.XML").Reply("a2");
  com_.On(kGetSvrFile, "DCCFGFILE/SUB/ABC.DEF.XML").Reply("abc7");

  std::string error;
  ASSERT_TRUE(UpdateProfile(error)) << error;
  std::vector<std::string> asked;
  for (const auto& request : com_.Requests(kGetSvrFile)) asked.push_back(request.key);
  EXPECT_EQ(asked, (std::vector<std::string>{"DCCFGFILE/FILESTOBEDOWNLOADED.TXT", "DCCFGFILE/A.XML",
                                             "DCCFGFILE/SUB/ABC.DEF.XML"}));
  EXPECT_EQ(Stored("DCCFGFILE/A.XML"), "a2");
  EXPECT_EQ(Stored("DCCFGFILE/SUB/ABC.DEF.XML"), "abc7");
  // The list is stored exactly as received, including the lines that were passed over.
  EXPECT_EQ(Stored("DCCFGFILE/FILESTOBEDOWNLOADED.TXT"), newList);
  // NEW has no entry, which is what makes EnsureDefinitionFile fetch it later.
  EXPECT_EQ(Stored("DCCFGFILE/FILESSIGN.TXT"),
            "A=" + DigestText("a2") + "\nABC=" + DigestText("abc7") + "\nSAME=old");
  // "../X.XML" below DCCFGFILE would have landed directly in the property folder.
  EXPECT_FALSE(Exists("X.XML"));
}

TEST_F(DefinitionFileListsTest, AFailedFetchOfAChangedFileStoresNoneAndKeepsTheOldList) {
  const std::string oldList = "A.XML=DCCFGFILE+1\nB.XML=DCCFGFILE+1\nC.XML=DCCFGFILE+1";
  Store("DCCFGFILE/FILESTOBEDOWNLOADED.TXT", oldList);
  com_.On(kGetSvrFile, "DCCFGFILE/FILESTOBEDOWNLOADED.TXT")
      .Reply("A.XML=DCCFGFILE+2\nB.XML=DCCFGFILE+2\nC.XML=DCCFGFILE+2");
  // A arrives before B fails, so its absence afterwards shows that fetched files are held back
  // until all have come.
  com_.On(kGetSvrFile, "DCCFGFILE/A.XML").Reply("a");
  com_.On(kGetSvrFile, "DCCFGFILE/B.XML").Fail("host down");
  std::string error;
  EXPECT_FALSE(UpdateProfile(error));
  EXPECT_EQ(error.rfind("[GetFile]DCCFGFILE/B.XML error:", 0), 0u) << error;
  EXPECT_FALSE(Exists("DCCFGFILE/A.XML"));
  // With the old marks kept, the next login again sees 1 against 2 and repeats the whole update.
  EXPECT_EQ(Stored("DCCFGFILE/FILESTOBEDOWNLOADED.TXT"), oldList);
}

// The library's texts carry their values after them: the login's error names the reason.
TEST_F(DefinitionFileListsTest, AFailedFetchNamesTheLibrarysReasonWithItsValueFilledIn) {
  const std::string failure = platform::Cp936(u8"通讯故障(#12)：");
  com_.On(kGetSvrFile, "DCCFGFILE/FILESTOBEDOWNLOADED.TXT")
      .Fail("QVCM176 " + failure + "%1 ;transfer closed with 22 bytes remaining to read");
  std::string error;
  EXPECT_FALSE(UpdateProfile(error));
  // The space after the code becomes ": ", and "%1 ;" gives way to the value that followed it.
  EXPECT_EQ(error, "[GetFile]DCCFGFILE/FILESTOBEDOWNLOADED.TXT error:QVCM176: " + failure +
                       "transfer closed with 22 bytes remaining to read");
}

TEST_F(DefinitionFileListsTest, AFirstLoginStoresTheListAndAnEmptyDigestList) {
  (void)platform::DefaultFileSystem().DeleteFile(propDir_ + "DCCFGFILE/FILESTOBEDOWNLOADED.TXT");
  (void)platform::DefaultFileSystem().DeleteFile(propDir_ + "DCCFGFILE/FILESSIGN.TXT");
  com_.On(kGetSvrFile, "DCCFGFILE/FILESTOBEDOWNLOADED.TXT").Reply("A.XML=DCCFGFILE+1");
  std::string error;
  ASSERT_TRUE(UpdateProfile(error)) << error;
  // A.XML is new on the list, so the login asks for the list alone.
  EXPECT_EQ(com_.Requests(kGetSvrFile).size(), 1u);
  // Stored gives "<unreadable>" for a file it cannot load, so an empty text proves that the digest
  // list was written.
  EXPECT_EQ(Stored("DCCFGFILE/FILESSIGN.TXT"), "");
}

}  // namespace
