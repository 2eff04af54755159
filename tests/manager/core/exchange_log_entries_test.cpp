// The communication log's receive and send entries, byte for byte, their file-name prefixes and
// the masking of passwords.
#include "manager/core/processing/exchange_log_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "manager/core/processing/password_mask.h"
#include "qvplatform/literal_text.h"

namespace {

using manager::BuildReceiveEntry;
using manager::BuildSendEntry;
using manager::EntryLoginName;
using manager::LocalStamp;
using manager::SendEntryFacts;

// Year, month, day, hour, minute, second and millisecond. The small numbers test the padding: 42
// ms must be written as 042 and hour 9 as 09.
const LocalStamp kReceived{2026, 3, 7, 9, 5, 1, 42};
const LocalStamp kSent{2026, 3, 7, 9, 5, 2, 7};

const std::string kRequest =
    "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM>"
    "<LGNNAM>u1</LGNNAM></INFO><SUMMARY><ACCNBR>123</ACCNBR></SUMMARY></ZRTSDKPGK>";
// The short form ends after the INFO part, loses SUMMARY and closes the root again. For a request
// a line break stands before the closing root tag.
const std::string kRequestShort =
    "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>GetAccInfo</FUNNAM>"
    "<LGNNAM>u1</LGNNAM></INFO>\r\n</ZRTSDKPGK>";
const std::string kResponse =
    "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><RETCOD>0</RETCOD></INFO>"
    "<DETAIL><A>1</A></DETAIL></ZRTSDKPGK>";
// Unlike the short request, the short response has no line break before the closing root tag.
const std::string kResponseShort =
    "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><RETCOD>0</RETCOD></INFO>"
    "</ZRTSDKPGK>";

// The full-width colon as GBK bytes, because the fixed texts of an entry are in code page 936.
const std::string& Colon() { return platform::Cp936(u8"："); }

// Facts for a whole entry, with neither switch for the short form set. The stamps lie 965 ms apart
// while the wait is 250, so a wait computed from the stamps would be noticed.
SendEntryFacts Facts() {
  SendEntryFacts facts;
  facts.received = kReceived;
  facts.sent = kSent;
  facts.address = "10.0.0.5";
  facts.user["USRNBR"] = "0042";
  facts.user["CORNBR"] = "C9";
  facts.waitMilliseconds = 250;
  return facts;
}

// Spells out the expected entry: an empty line parts request and response, and two empty lines end
// the entry. CORNBR is among the facts but has no place in the text.
std::string SendEntry(const std::string& requestBody, const std::string& responseBody,
                      const std::string& usrnbr, int wait) {
  return "receive: ------ 2026-03-07 09:05:01:042  IP: 10.0.0.5 USRNBR" + Colon() + usrnbr +
         "\r\n" + requestBody +
         "\r\n\r\nsend: ------ 2026-03-07 09:05:02:007    waiting time: " + std::to_string(wait) +
         " ms\r\n" + responseBody + "\r\n\r\n\r\n";
}

TEST(ExchangeLogEntriesTest, ReceiveEntryKeepsTheInfoPartOnly) {
  // The receive entry is cut even though no switch asks for it, and its heading carries no USRNBR.
  EXPECT_EQ(
      BuildReceiveEntry(kReceived, kRequest, "10.0.0.5"),
      "receive: ------ 2026-03-07 09:05:01:042  IP: 10.0.0.5\r\n" + kRequestShort + "\r\n\r\n");
  // Without "</INFO>" the request is logged whole.
  EXPECT_EQ(BuildReceiveEntry(kReceived, "not xml", "::1"),
            "receive: ------ 2026-03-07 09:05:01:042  IP: ::1\r\nnot xml\r\n\r\n");
}

TEST(ExchangeLogEntriesTest, SendEntryWholeOrShort) {
  SendEntryFacts facts = Facts();
  EXPECT_EQ(BuildSendEntry(facts, kRequest, kResponse),
            SendEntry(kRequest, kResponse, "0042", 250));
  // Either switch alone is enough for the short form. This one is set back below so that shortLog
  // is tested by itself.
  facts.corporationListed = true;
  EXPECT_EQ(BuildSendEntry(facts, kRequest, kResponse),
            SendEntry(kRequestShort, kResponseShort, "0042", 250));
  facts.corporationListed = false;
  facts.shortLog = true;
  EXPECT_EQ(BuildSendEntry(facts, kRequest, kResponse),
            SendEntry(kRequestShort, kResponseShort, "0042", 250));
  // A text without "</INFO>" stays whole, also in the short form.
  EXPECT_EQ(BuildSendEntry(facts, "junk", kResponse),
            SendEntry("junk", kResponseShort, "0042", 250));
}

TEST(ExchangeLogEntriesTest, NoUserRequestHasAnEmptyUserAndNoWait) {
  SendEntryFacts facts = Facts();
  // With an empty record the label and colon remain and nothing follows them; a wait of 0 is still
  // written out.
  facts.user = QVProperty();
  facts.waitMilliseconds = 0;
  EXPECT_EQ(BuildSendEntry(facts, kRequest, kResponse), SendEntry(kRequest, kResponse, "", 0));
}

TEST(ExchangeLogEntriesTest, Utf8ExchangeIsLoggedInGbkWithTheEntryTextsIntact) {
  SendEntryFacts facts = Facts();
  // Encoding 2 marks both bodies as UTF-8. They have to be converted before they are joined with
  // the heading, whose colon is already GBK and would be damaged by a second conversion.
  facts.encoding = 2;
  const std::string utf8Name = reinterpret_cast<const char*>(u8"张三");
  const std::string request = "<INFO><LGNNAM>" + utf8Name + "</LGNNAM></INFO>";
  const std::string gbkRequest = "<INFO><LGNNAM>" + platform::Cp936(u8"张三") + "</LGNNAM></INFO>";
  const std::string entry = BuildSendEntry(facts, request, "<INFO></INFO>");
  EXPECT_EQ(entry, SendEntry(gbkRequest, "<INFO></INFO>", "0042", 250));
  // The name is cut out of the finished entry, so it has the encoding of that entry: GBK for a
  // send entry, the client's own bytes for a receive entry.
  EXPECT_EQ(EntryLoginName(entry), platform::Cp936(u8"张三"));
  // The receive entry is not converted.
  EXPECT_EQ(EntryLoginName(BuildReceiveEntry(kReceived, request, "a")), utf8Name);
}

TEST(ExchangeLogEntriesTest, Big5ExchangeIsLoggedInGbk) {
  SendEntryFacts facts = Facts();
  facts.encoding = 1;
  const std::string request = "<INFO><LGNNAM>" + platform::Cp950(u8"銀行") + "</LGNNAM></INFO>";
  // The expected name has the simplified form of its first character, so the characters are
  // converted as well as the code page.
  const std::string gbkRequest = "<INFO><LGNNAM>" + platform::Cp936(u8"银行") + "</LGNNAM></INFO>";
  EXPECT_EQ(BuildSendEntry(facts, request, "<INFO></INFO>"),
            SendEntry(gbkRequest, "<INFO></INFO>", "0042", 250));
}

TEST(ExchangeLogEntriesTest, LoginNameOfAnEntry) {
  EXPECT_EQ(EntryLoginName(BuildReceiveEntry(kReceived, kRequest, "a")), "u1");
  // Blanks inside the element belong to the name and are not trimmed.
  EXPECT_EQ(EntryLoginName("<LGNNAM> u2 </LGNNAM>"), " u2 ");
  // Without a closing tag no name is taken, not even the rest of the text.
  EXPECT_EQ(EntryLoginName("<LGNNAM>u3"), "");
  EXPECT_EQ(EntryLoginName("no name"), "");
}

TEST(ExchangeLogEntriesTest, PasswordsNeverReachTheEntries) {
  const std::string request =
      "<ZRTSDKPGK><INFO><FUNNAM>ChangePwd</FUNNAM><LGNNAM>u1</LGNNAM><LGNPWD>secret1</LGNPWD>"
      "</INFO><SUMMARY><NEWPWD><![CDATA[s<2>]]></NEWPWD><iccpwd a=\"1\">secret3</iccpwd>"
      "<ICCPWD/><LGNPWDX>kept</LGNPWDX></SUMMARY></ZRTSDKPGK>";
  // Tag names match without regard to case and only as a whole, so LGNPWDX keeps its value.
  // Attributes remain, a CDATA section is replaced entirely even with a "<" inside, and the six
  // stars do not reveal the length: "secret1" has seven characters and "s<2>" four.
  EXPECT_EQ(manager::MaskPasswordFields(request),
            "<ZRTSDKPGK><INFO><FUNNAM>ChangePwd</FUNNAM><LGNNAM>u1</LGNNAM><LGNPWD>******</LGNPWD>"
            "</INFO><SUMMARY><NEWPWD>******</NEWPWD><iccpwd a=\"1\">******</iccpwd>"
            "<ICCPWD/><LGNPWDX>kept</LGNPWDX></SUMMARY></ZRTSDKPGK>");
  // With no closing tag everything up to the end is hidden, so a truncated request does not show
  // its password.
  EXPECT_EQ(manager::MaskPasswordFields("<LGNPWD>open to the end"), "<LGNPWD>******");
  // An empty field gets no stars, so the log still tells that no password was sent.
  EXPECT_EQ(manager::MaskPasswordFields("<LGNPWD></LGNPWD>"), "<LGNPWD></LGNPWD>");

  const std::string receive = BuildReceiveEntry(kReceived, request, "a");
  // The request also serves as the response, so masking is tested in both bodies. The entry is
  // whole, which keeps the fields in SUMMARY that the receive entry cuts off.
  const std::string send = BuildSendEntry(Facts(), request, request);
  for (const std::string& entry : {receive, send}) {
    // Matches the start of both "secret1" and "secret3"; the next line looks for the value from
    // the CDATA section.
    EXPECT_EQ(entry.find("secret"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("s<2>"), std::string::npos) << entry;
  }
}

}  // namespace
