// The download lists and property downloads against the simulated host: property files mirrored
// from collect files, named files fetched when their version changed, and the names a host or a
// caller may not use.
#include <filesystem>

#include "comm/compression/lzw_codec.h"
#include "comm/downloads/download_lists.h"
#include "comm/downloads/prop_download.h"
#include "comm/language/sys_property.h"
#include "comm/state/com_messages.h"
#include "host_fixture.h"
#include "qvplatform/literal_text.h"

namespace {

using comm_test::FailureOf;
using platform::Cp936;

// The property files the system properties load, as one collect file.
std::string PropertyCollectFile() {
  // An entry runs from its "@@name" line to the next such line, and the name line is not part of
  // the stored content.
  std::string text = "text before the first header is skipped\r\n";
  for (const char* file : {"city.ini", "pattern.ini", "hostparam.ini", "financefmt.ini",
                           "SIGNDEF.INI", "repcontent.ini", "repdescript.ini"}) {
    text += std::string("@@") + file + "\r\n[EMPTY]\r\nx=1\r\n";
  }
  // The last entry, its header ended by LF alone.
  return text + "@@sysparam.ini\n[SIGNEDPRID]\r\nNTIBCOPR=1\r\n";
}

class DownloadsAgainstHostTest : public comm_test::HostFixture {
 protected:
  // The base set-up has to run first, because host_ is configured right after it; the content is
  // in place before the connection is made.
  void SetUp() override {
    HostFixture::SetUp();
    // Lines of the first list read name=path+version. private.dat has the path bank and is
    // expected to be passed over. props.dat is served as an LZW stream and notes.txt as plain
    // text, so the tests cover both forms.
    host_.Configure([](hostsim::ServerContent& content) {
      content.files["collectFile\\FilesToBeDownloaded.txt"] =
          "props.dat=PUBLIC+V2\nnotes.txt=public+1\nprivate.dat=bank+9\n";
      content.files["collectFile\\props.dat"] =
          qvcom::CLzwCodec(qvcom::CLzwCodec::kCompress, PropertyCollectFile()).Compress();
      content.files["collectFile\\notes.txt"] = "@@notes\\one\\note.txt\r\nhello\r\n";
      content.files["ToBeDownload.txt"] = "reqdef/A.xml=3\nB.xml=1\n";
      content.files["reqdef/A.xml"] = "<a/>";
      content.files["B.xml"] = std::string("b\0tail", 6);
    });
    Connect(state_);
  }

  // The decrypted content of a file below SysProp, or "!" when it cannot be read.
  std::string PropertyFile(const std::string& name) {
    std::string text;
    // The "!" tells an unreadable file apart from an empty one.
    if (!state_.properties->LoadEncryptedText(installation_.install() + "SysProp\\" + name, text))
      return "!";
    return text;
  }

  std::string LocalFile(const std::string& relative) {
    // Binary mode keeps CR LF as stored, which the list comparisons rely on; a file that cannot be
    // opened reads as empty.
    std::ifstream in(installation_.File(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The count is cumulative and takes in the two lists as well as the collect files, so the tests
  // compare it before and after a call.
  int CollectFetches() { return host_.Requests(4106); }

  qvcom::ThreadGlobalData state_;
};

TEST_F(DownloadsAgainstHostTest, PrepareDownloadListMirrorsThePropertyFiles) {
  // The temporary stream closes at the end of the statement, so the list is on disk before it is
  // read. Its notes.txt entry already has the server's version, though nothing from that file was
  // stored here.
  std::ofstream(installation_.File("SysData/FilesToBeDownloaded.txt"), std::ios::binary)
      << "mine.dat=local+1\r\nnotes.txt=public+1";
  ASSERT_EQ(FailureOf([&] { qvcom::PrepareDownloadList(state_); }), "no failure");

  EXPECT_EQ(PropertyFile("city.ini"), "[EMPTY]\r\nx=1\r\n");
  EXPECT_EQ(PropertyFile("sysparam.ini"), "[SIGNEDPRID]\r\nNTIBCOPR=1\r\n")
      << "the last entry is stored and its name has no line end";
  EXPECT_EQ(PropertyFile("notes\\one\\note.txt"), "!") << "notes.txt held its version";
  // The rewritten list is sorted by name and in lower case, with CR LF between lines and none
  // after the last. mine.dat survives although the server does not list it; private.dat is not
  // taken in.
  EXPECT_EQ(LocalFile("SysData/FilesToBeDownloaded.txt"),
            "mine.dat=local+1\r\nnotes.txt=public+1\r\nprops.dat=public+v2");
  // This value comes from the sysparam.ini just mirrored, so the properties have to be loaded
  // after the files are stored.
  EXPECT_EQ(state_.signed_transactions.at("NTIBCOPR"), "1");
  EXPECT_EQ(state_.server_downloads.at("reqdef/A.xml"), "3");
  // The entries of ToBeDownload.txt are only listed at this point: their server versions are
  // known, but none of the files has been fetched.
  EXPECT_TRUE(state_.local_downloads.empty());
  EXPECT_TRUE(std::filesystem::exists(installation_.File("SysData/ToBeDownload.txt")));

  // Nothing changed on the server: only the two lists travel.
  const int fetches = CollectFetches();
  ASSERT_EQ(FailureOf([&] { qvcom::PrepareDownloadList(state_); }), "no failure");
  EXPECT_EQ(CollectFetches() - fetches, 2);
}

TEST_F(DownloadsAgainstHostTest, RunComparesValuesAndKeepsLocalEntries) {
  const qvcom::TextMap server{{"notes.txt", "PUBLIC+1"}, {"other.dat", "bank+1"}};
  qvcom::TextMap local{{"notes.txt", "public+1"}, {"mine.dat", "Local+7"}};
  const int fetches = CollectFetches();
  qvcom::PropDownload(state_, server, local).Run();
  EXPECT_EQ(CollectFetches(), fetches) << "equal in lower case: no download";
  // Run also writes local values back in lower case, Local+7 becoming local+7, and does not add
  // other.dat, whose path is bank.
  EXPECT_EQ(local, (qvcom::TextMap{{"mine.dat", "local+7"}, {"notes.txt", "public+1"}}));

  // A changed version downloads; folders of the entry's name are made.
  local = {{"notes.txt", "public+0"}};
  qvcom::PropDownload(state_, server, local).Run();
  EXPECT_EQ(PropertyFile("notes\\one\\note.txt"), "hello\r\n");

  struct Case {
    qvcom::TextMap server, local;
    std::string failure;
  };
  // A value needs the form path+version; "public" and "x" lack the plus. Entries found only in the
  // local list are checked too, as the empty value of b shows. A path that differs between the two
  // lists is an error, not a new version.
  const Case cases[] = {
      {{{"a", "public"}}, {}, qvcom::ComMessageWith(qvcom::kServerValueInvalidId, {"public"})},
      {{{"a", "public+1"}},
       {{"a", "x"}},
       qvcom::ComMessageWith(qvcom::kLocalValueInvalidId, {"x"})},
      {{{"a", "public+1"}},
       {{"a", "bank+1"}},
       qvcom::ComMessageWith(qvcom::kPathMismatchId, {"public", "bank"})},
      {{}, {{"b", ""}}, qvcom::ComMessageWith(qvcom::kAnyLocalValueInvalidId, {""})},
      {{{"gone.dat", "public+1"}},
       {},
       Cp936(u8"下载文件:") + "gone.dat" + Cp936(u8"报错,") +
           "no such server file: collectFile\\gone.dat"},
  };
  for (const Case& c : cases) {
    // Run changes the map it is given, so it gets a copy and the case keeps the values to compare
    // with.
    qvcom::TextMap caseLocal = c.local;
    EXPECT_EQ(FailureOf([&] { qvcom::PropDownload(state_, c.server, caseLocal).Run(); }),
              c.failure);
    EXPECT_EQ(caseLocal, c.local) << "a failed run leaves the local list";
  }
}

TEST_F(DownloadsAgainstHostTest, CollectFilesWithUnsafeNamesOrBrokenLinesStoreNothing) {
  struct Case {
    std::string text, failure;
  };
  const std::string unsafe = "QVCM196 " + Cp936(u8"文件名无效:%1 ;");
  // first.ini is valid and comes first, so storing entries one at a time would leave it behind
  // when a later one is refused. The refused names climb with "..", start at the root, carry a
  // drive letter or hold a control character.
  const Case cases[] = {
      {"@@first.ini\r\nx\r\n@@..\\escape.ini\r\ny\r\n", unsafe + "..\\escape.ini"},
      {"@@first.ini\r\nx\r\n@@/etc/passwd\r\ny\r\n", unsafe + "/etc/passwd"},
      {"@@first.ini\r\nx\r\n@@C:evil.ini\r\ny\r\n", unsafe + "C:evil.ini"},
      {"@@first.ini\r\nx\r\n@@a\x01.ini\r\ny\r\n", unsafe + "a\x01.ini"},
      {"@@first.ini\r\nx\r\n@@sub/../../up.ini\r\ny\r\n", unsafe + "sub/../../up.ini"},
      {"no header at all\r\n", qvcom::ComMessage(qvcom::kCollectHeaderMissingId)},
      {"@@first.ini\r\nx\ry\r\n", Cp936(u8"读取属性文件") + "first.ini" + Cp936(u8"时报错:") +
                                      qvcom::ComMessage(qvcom::kCrWithoutLfId)},
      {"@@first.ini\r\nx\r", Cp936(u8"读取属性文件") + "first.ini" + Cp936(u8"时报错:") +
                                 qvcom::ComMessage(qvcom::kCrAtEndId)},
  };
  for (const Case& c : cases) {
    host_.Configure(
        [&](hostsim::ServerContent& content) { content.files["collectFile\\bad.txt"] = c.text; });
    const qvcom::TextMap server{{"bad.txt", "public+1"}};
    qvcom::TextMap local{{"bad.txt", "public+0"}};
    EXPECT_EQ(FailureOf([&] { qvcom::PropDownload(state_, server, local).Run(); }), c.failure);
    EXPECT_EQ(PropertyFile("first.ini"), "!") << c.text;
  }
}

TEST_F(DownloadsAgainstHostTest, ReadSvrFilesFetchesChangedFilesAndReadsThemLocally) {
  ASSERT_EQ(FailureOf([&] { qvcom::PrepareDownloadList(state_); }), "no failure");
  std::vector<std::string> contents;
  // Names are split at the semicolon, and the blank before it does not belong to the name.
  ASSERT_EQ(FailureOf([&] { contents = qvcom::ReadSvrFiles(state_, "reqdef/A.xml ;B.xml"); }),
            "no failure");
  EXPECT_EQ(contents, (std::vector<std::string>{"<a/>", "b"})) << "up to the first zero byte";
  EXPECT_EQ(PropertyFile("reqdef\\A.xml"), "<a/>");
  EXPECT_EQ(LocalFile("SysData/ToBeDownload.txt"), "B.xml=1\r\nreqdef/A.xml=3");

  // Equal versions: read locally, nothing fetched.
  const int fetches = host_.Requests(2306);
  EXPECT_EQ(qvcom::ReadSvrFiles(state_, "B.xml"), std::vector<std::string>{"b"});
  EXPECT_EQ(host_.Requests(2306), fetches);

  // A name the server does not offer fails before anything is fetched.
  host_.Configure([](hostsim::ServerContent& content) { content.files["B.xml"] = "new"; });
  // B.xml now has a changed version and would need a fetch, so the unchanged request count shows
  // that the whole name list is checked before the first request.
  state_.server_downloads["B.xml"] = "2";
  EXPECT_EQ(FailureOf([&] { qvcom::ReadSvrFiles(state_, "B.xml ;C.xml"); }),
            qvcom::ComMessage(qvcom::kFileNotOnServerId));
  EXPECT_EQ(host_.Requests(2306), fetches);
  EXPECT_EQ(state_.local_downloads.at("B.xml"), "1");

  // The name is put on the server's list so that the refusal comes from the check of the name
  // itself, not from the check for an offered file.
  state_.server_downloads["../../escape"] = "1";
  EXPECT_EQ(FailureOf([&] { qvcom::ReadSvrFiles(state_, "../../escape"); }),
            "QVCM196 " + Cp936(u8"文件名无效:%1 ;") + "../../escape");
  EXPECT_EQ(FailureOf([&] { qvcom::ReadSvrFiles(state_, ""); }),
            qvcom::ComMessage(qvcom::kNoFileNamesId));

  // A fetch that fails advances no version.
  host_.Configure([](hostsim::ServerContent& content) { content.files.erase("B.xml"); });
  // The server version is still 2 and the local one 1, so a fetch is tried. Because the local
  // version stays at 1 after the failure, the two still differ and a later call would try again.
  EXPECT_EQ(FailureOf([&] { qvcom::ReadSvrFiles(state_, "B.xml"); }),
            qvcom::ComMessage(qvcom::kDownloadFailedId));
  EXPECT_EQ(state_.local_downloads.at("B.xml"), "1");
}

}  // namespace
