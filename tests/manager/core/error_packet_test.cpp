// The manager's error packet: its exact text, the root element, the declaration, the order of the
// fields, the escaping of values and the failed-request count.
#include "manager/core/processing/error_packet.h"

#include <gtest/gtest.h>

#include <string>

#include "manager/core/processing/process_request.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"

namespace {

using manager::BuildErrorPacket;

// Fills a record from name and value pairs. The order in which a test lists them has no effect on
// the packet, which is sorted by name.
QVProperty Info(std::initializer_list<std::pair<const char*, const char*>> fields) {
  QVProperty info;
  for (const auto& [name, value] : fields) info[name] = value;
  return info;
}

TEST(ErrorPacketTest, RefusedAddressBeforeInfoWasRead) {
  // Even an empty record gives a full INFO part with ERRMSG and RETCOD, and without DATTYP the
  // root is ZRTSDKPGK.
  EXPECT_EQ(BuildErrorPacket(QVProperty(), -1, "SDKM035 The client address is not allowed", 0),
            "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO>"
            "<ERRMSG>SDKM035 The client address is not allowed</ERRMSG><RETCOD>-1</RETCOD>"
            "</INFO></ZRTSDKPGK>");
}

TEST(ErrorPacketTest, EchoesInfoInNameOrderAndReplacesRetcodAndErrmsg) {
  // Listed out of order on purpose. RETCOD and ERRMSG already have values here, and these must
  // give way to the arguments and not appear twice.
  const QVProperty info = Info({{"LGNNAM", "u1"},
                                {"FUNNAM", "GetAccInfo"},
                                {"DATTYP", "2"},
                                {"RETCOD", "0"},
                                {"ERRMSG", "old"}});
  EXPECT_EQ(BuildErrorPacket(info, -3, "failed", 0),
            "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><DATTYP>2</DATTYP>"
            "<ERRMSG>failed</ERRMSG><FUNNAM>GetAccInfo</FUNNAM><LGNNAM>u1</LGNNAM>"
            "<RETCOD>-3</RETCOD></INFO></ZRTSDKPGK>");
  EXPECT_EQ(info.GetValue("RETCOD"), "0");  // the caller's record is not changed
}

// Two independent choices. The root is ZRTSDKPGK when DATTYP is missing, empty or exactly "2", and
// RESPONSE for the other values shown, even "2 " with a blank. The declaration follows the
// encoding argument: 1 gives BIG5, 2 gives UTF-8, and 0 as well as the outside values 7 and -1
// give GBK.
TEST(ErrorPacketTest, RootElementAndDeclarationTable) {
  struct Case {
    const char* dattyp;  // null: no DATTYP
    int encoding;
    const char* begins;
    const char* ends;
  };
  const Case cases[] = {
      {"0", 0, "<?xml version=\"1.0\" encoding=\"GBK\"?><RESPONSE><INFO>", "</RESPONSE>"},
      {"1", 1, "<?xml version=\"1.0\" encoding=\"BIG5\"?><RESPONSE><INFO>", "</RESPONSE>"},
      {"2", 2, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZRTSDKPGK><INFO>", "</ZRTSDKPGK>"},
      {nullptr, 7, "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO>", "</ZRTSDKPGK>"},
      {"", -1, "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO>", "</ZRTSDKPGK>"},
      {"2 ", 0, "<?xml version=\"1.0\" encoding=\"GBK\"?><RESPONSE><INFO>", "</RESPONSE>"},
  };
  for (const Case& c : cases) {
    QVProperty info;
    // A null leaves the field out altogether, which is a different case from the empty value in
    // the table.
    if (c.dattyp != nullptr) info["DATTYP"] = c.dattyp;
    const std::string packet = BuildErrorPacket(info, -1, "x", c.encoding);
    EXPECT_EQ(packet.rfind(c.begins, 0), 0u) << packet;
    EXPECT_TRUE(packet.ends_with(std::string("</INFO>") + c.ends)) << packet;
  }
}

TEST(ErrorPacketTest, MarkupInValuesKeepsThePacketWellFormed) {
  const QVProperty info = Info({{"FUNNAM", "A&B"}, {"DATTYP", "2"}});
  // A value is wrapped in a CDATA section only when it needs it: DATTYP and RETCOD stay plain,
  // while the ampersand in FUNNAM is enough for a section.
  EXPECT_EQ(BuildErrorPacket(info, -1, "bad <value> & \"more\"", 0),
            "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><DATTYP>2</DATTYP>"
            "<ERRMSG><![CDATA[bad <value> & \"more\"]]></ERRMSG>"
            "<FUNNAM><![CDATA[A&B]]></FUNNAM><RETCOD>-1</RETCOD></INFO></ZRTSDKPGK>");
  // A text that would close the section is split over two sections; control bytes become "?".
  const std::string packet = BuildErrorPacket(QVProperty(), -1, "a]]>b\x01", 0);
  // The first section holds "a]]" and the second ">b?", so the closing mark never stands whole
  // inside a section and a parser joins the two into the original text.
  EXPECT_NE(packet.find("<ERRMSG><![CDATA[a]]]]><![CDATA[>b?]]></ERRMSG>"), std::string::npos)
      << packet;
}

TEST(ErrorPacketTest, ErrmsgAloneIsBroughtIntoThePacketEncoding) {
  // Fixes the system's code page for the length of the test, so the result does not depend on the
  // machine it runs on.
  platform::ScopedTextSettings gbSystem(platform::TextSettings{});
  const std::string gbText = platform::Cp936(u8"用户尚未登录");
  // The login name gets the same GBK bytes as the message, so the two fields can be compared after
  // the conversion.
  const QVProperty info = Info({{"LGNNAM", gbText.c_str()}});
  // UTF-8: converted from GBK; other fields stay as they are.
  const std::string utf8 = BuildErrorPacket(info, -1, gbText, 2);
  // The cast only turns the char8_t literal into plain char; the UTF-8 bytes stay the same.
  EXPECT_NE(utf8.find("<ERRMSG>" + std::string(reinterpret_cast<const char*>(u8"用户尚未登录")) +
                      "</ERRMSG>"),
            std::string::npos);
  // The GBK bytes appear unchanged inside a packet declared as UTF-8, so a caller has to supply
  // the fields of the record in the packet's encoding.
  EXPECT_NE(utf8.find("<LGNNAM>" + gbText + "</LGNNAM>"), std::string::npos);
  // BIG5 on a GBK system: traditional characters in code page 950.
  const std::string big5 = BuildErrorPacket(QVProperty(), -1, gbText, 1);
  // More than a change of code page: the simplified characters are also replaced by their
  // traditional forms before they are written as BIG5.
  EXPECT_NE(big5.find("<ERRMSG>" + platform::Cp950(u8"用戶尚未登錄") + "</ERRMSG>"),
            std::string::npos);
  // An encoding outside 0 to 2 leaves the text unchanged.
  EXPECT_NE(BuildErrorPacket(QVProperty(), -1, gbText, 5).find("<ERRMSG>" + gbText + "</ERRMSG>"),
            std::string::npos);
}

TEST(ErrorPacketTest, ManagerTextsOfABig5SystemAreConvertedForGbkAndUtf8Packets) {
  // Now the message is taken to be in code page 950, so the source of the conversion depends on
  // the system and not on a fixed GBK.
  platform::ScopedTextSettings big5System(
      platform::TextSettings{950, platform::kLangIdChineseTraditional});
  const std::string big5Text = platform::Cp950(u8"用戶尚未登錄");
  // The opposite direction: traditional characters become simplified ones and are written in code
  // page 936.
  EXPECT_NE(BuildErrorPacket(QVProperty(), -1, big5Text, 0)
                .find("<ERRMSG>" + platform::Cp936(u8"用户尚未登录") + "</ERRMSG>"),
            std::string::npos);
  // System and packet agree here, so the bytes must pass through untouched.
  EXPECT_NE(
      BuildErrorPacket(QVProperty(), -1, big5Text, 1).find("<ERRMSG>" + big5Text + "</ERRMSG>"),
      std::string::npos);
  // UTF-8 could hold the traditional characters, yet the text comes out in simplified ones, as it
  // does for GBK.
  EXPECT_NE(BuildErrorPacket(QVProperty(), -1, big5Text, 2)
                .find("<ERRMSG>" + std::string(reinterpret_cast<const char*>(u8"用户尚未登录")) +
                      "</ERRMSG>"),
            std::string::npos);
}

// A packet of the service outside the processor answers a request the processor never counted.
TEST(ErrorPacketTest, EveryPacketBuiltOutsideTheProcessorCountsAsAReceivedAndFailedRequest) {
  // The counters belong to the process and other tests may have raised them, so the test compares
  // with the values found at its start.
  const int received = manager::GetRequestCount();
  const int failed = manager::GetFailedRequestCount();
  // The return code is 0 here, yet the packet counts as a failed request just like the one with
  // -3.
  manager::ProcessRequest::BuildResponsePacket(QVProperty(), 0, "x", 0);
  manager::ProcessRequest::BuildResponsePacket(QVProperty(), -3, "y", 2);
  EXPECT_EQ(manager::GetRequestCount(), received + 2);
  EXPECT_EQ(manager::GetFailedRequestCount(), failed + 2);
}

}  // namespace
