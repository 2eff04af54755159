// The definition loader and cache: the refusals in their order, the digest check, and a file read
// and parsed once per path until the cache is released.
#include "sdk/definitions/request_def_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_definition_reader.h"

namespace {

using definition_test::FakeDefinitionReader;

// Serves as the look-up key for the fake reader and, further down, as the cache key. It is added
// with AddFile, so no real file has to exist under this path.
const char kPath[] = "/inst/SysProp/DCCFGFILE/DCPAYREQ.XML";
const char kText[] = "<REQUEST><PRID>DCPAYREQ</PRID><INTERFACEDEF_IN><INTERFACE>"
                     "<ITFCID>X</ITFCID></INTERFACE></INTERFACEDEF_IN></REQUEST>";

// Each test gets its own reader and its own parser, so cache and read counts start from zero. Only
// the instance test at the end works on the shared parser.
class RequestDefParserTest : public ::testing::Test {
 protected:
  void SetUp() override { reader_.AddFile(kPath, kText); }

  // Clears error_ first, so the text a test sees afterwards belongs to this call and not to an
  // earlier refusal.
  std::shared_ptr<RequestDefinition> Load(const std::string& path, const std::string& digest) {
    error_.clear();
    return parser_.XmlParser(path, digest, error_);
  }

  FakeDefinitionReader reader_;
  // Built from reader_, which must stay declared above it: members are initialised in the order of
  // their declaration.
  RequestDefParser parser_{reader_};
  std::string digest_ = FakeDefinitionReader::DigestText(kText);
  std::string error_;
};

TEST_F(RequestDefParserTest, LoadsOnceAndServesLaterCallsFromTheCache) {
  std::shared_ptr<RequestDefinition> first = Load(kPath, digest_);
  ASSERT_NE(first, nullptr) << error_;
  EXPECT_EQ(error_, "");
  EXPECT_EQ(ItemValue(first->m_mapRequest, "PRID"), "DCPAYREQ");
  EXPECT_NE(first->FindInterfaceIn("X"), nullptr);

  // Cached: no file access, and the digest is not looked at any more.
  reader_.RemoveFile(kPath);
  // For a path that is not cached, the empty digest is refused as missing and "other" as a
  // mismatch. Getting the same pointer back for both shows that the cache is asked before either
  // check.
  for (const char* digest : {"", "other"}) {
    EXPECT_EQ(Load(kPath, digest), first);
    EXPECT_EQ(error_, "");
  }
  EXPECT_EQ(reader_.reads(), 1);
  EXPECT_EQ(parser_.CachedCount(), 1u);
}

TEST_F(RequestDefParserTest, RefusalsInTheirOrder) {
  // The false makes the file exist but fail on reading, so its case expects the read error instead
  // of "not Exists".
  reader_.AddFile("/broken", "sealed", false);
  reader_.AddFile("/bad.xml", "<REQUEST><A></REQUEST>");
  struct Case {
    std::string path;
    std::string digest;
    std::string error;
  };
  // The cases follow the order of the checks: file exists, file can be read, digest is given,
  // digest matches, text parses. A digest of blanks counts as missing, while a leading tab is not
  // stripped and gives a mismatch. The last case needs the correct digest of the broken text, or
  // it would stop at SDKN010.
  const Case cases[] = {
      // A missing file is reported before a missing digest.
      {"/missing", "", "[XmlParser]/missing not Exists."},
      {"/broken", "", "[XmlParser]Read /broken failed."},
      {kPath, "", "[XmlParser]Request not Exists."},
      {kPath, "   ", "[XmlParser]Request not Exists."},
      {kPath, FakeDefinitionReader::DigestText("other text"), "SDKN010"},
      {kPath, "\t" + digest_, "SDKN010"},
      {"/bad.xml", FakeDefinitionReader::DigestText("<REQUEST><A></REQUEST>"),
       "[XmlParser][FlowxmlParser] Load flowxml error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " / " + c.digest);
    EXPECT_EQ(Load(c.path, c.digest), nullptr);
    // Compares only the beginning, because the parse error carries further detail after the fixed
    // text.
    EXPECT_EQ(error_.substr(0, c.error.size()), c.error);
  }
  // A refused definition must not enter the cache, or a later call would get it without any check.
  EXPECT_EQ(parser_.CachedCount(), 0u);
}

TEST_F(RequestDefParserTest, MismatchIsReportedOnEveryCallUntilTheDigestMatches) {
  const std::string wrong = FakeDefinitionReader::DigestText("older file");
  EXPECT_EQ(Load(kPath, wrong), nullptr);
  EXPECT_EQ(Load(kPath, wrong), nullptr);
  EXPECT_EQ(error_, "SDKN010");
  // Two refused calls cost two reads, since a mismatch leaves nothing behind. That is why a
  // corrected digest works at once, without releasing the cache.
  EXPECT_EQ(reader_.reads(), 2);
  // Blanks around the recorded digest do not matter.
  EXPECT_NE(Load(kPath, "  " + digest_ + " "), nullptr) << error_;
}

TEST_F(RequestDefParserTest, EachPathTextIsCachedOnItsOwn) {
  // Both spellings lead to one place, but paths are compared as text and not normalised. The fake
  // reader therefore needs the second spelling added as well.
  const std::string other = "/inst/SysProp/DCCFGFILE/../DCCFGFILE/DCPAYREQ.XML";
  reader_.AddFile(other, kText);
  std::shared_ptr<RequestDefinition> first = Load(kPath, digest_);
  std::shared_ptr<RequestDefinition> second = Load(other, digest_);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(reader_.reads(), 2);
  EXPECT_EQ(parser_.CachedCount(), 2u);
}

TEST(RequestDefParserInstanceTest, ReleaseDropsTheCacheButNotWhatCallersHold) {
  FakeDefinitionReader reader;
  reader.AddFile(kPath, kText);
  // The reader is set for the whole process, so the previous one is kept for the end. The release
  // that follows drops an instance left over from earlier use.
  DefinitionFileReader* previous = SetProcessDefinitionFileReader(&reader);
  RequestDefParser::ReleaseInstance();

  std::shared_ptr<RequestDefParser> parser = RequestDefParser::Instance();
  EXPECT_EQ(RequestDefParser::Instance(), parser);
  std::string error;
  std::shared_ptr<RequestDefinition> held =
      parser->XmlParser(kPath, FakeDefinitionReader::DigestText(kText), error);
  ASSERT_NE(held, nullptr) << error;

  RequestDefParser::ReleaseInstance();
  std::shared_ptr<RequestDefParser> fresh = RequestDefParser::Instance();
  // The old parser is still held here, so its address cannot be reused and the comparison is
  // reliable.
  EXPECT_NE(fresh, parser);
  EXPECT_EQ(fresh->CachedCount(), 0u);
  // The definition handed out before stays usable; the next login reads the file again.
  EXPECT_EQ(ItemValue(held->m_mapRequest, "PRID"), "DCPAYREQ");
  ASSERT_NE(fresh->XmlParser(kPath, FakeDefinitionReader::DigestText(kText), error), nullptr);
  EXPECT_EQ(reader.reads(), 2);

  // The reader is local to this test. The instance that was created while it was installed goes
  // first, then the previous reader is put back.
  RequestDefParser::ReleaseInstance();
  SetProcessDefinitionFileReader(previous);
}

}  // namespace
