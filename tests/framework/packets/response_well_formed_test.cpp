// Responses read by a strict XML 1.0 parser (libxml2, no recovery, encoding errors fatal) as well
// as by pugixml: whatever bytes a packet holds, every layout in every encoding is a well-formed
// document, and a strict reader gets every character XML 1.0 can carry.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"

namespace {

void Quiet(void*, const char*, ...) {}

struct StrictRead {
  bool ok = false;
  std::string error;
  // The UTF-8 text of every element named V, in document order.
  std::vector<std::string> values;
};

void CollectValues(xmlNodePtr node, std::vector<std::string>& values) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (xmlStrcmp(node->name, BAD_CAST "V") == 0) {
      xmlChar* text = xmlNodeGetContent(node);
      values.emplace_back(reinterpret_cast<const char*>(text));
      xmlFree(text);
    }
    CollectValues(node->children, values);
  }
}

StrictRead ReadStrictly(const std::string& xml) {
  xmlSetGenericErrorFunc(nullptr, Quiet);
  StrictRead read;
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* error = xmlGetLastError();
    read.error = error != nullptr && error->message != nullptr ? error->message : "no document";
    return read;
  }
  read.ok = true;
  CollectValues(xmlDocGetRootElement(doc), read.values);
  xmlFreeDoc(doc);
  return read;
}

bool PugiReads(const std::string& xml) {
  pugi::xml_document document;
  return static_cast<bool>(document.load_buffer(xml.data(), xml.size()));
}

platform::TextSettings Settings(uint32_t acp, uint16_t language) {
  platform::TextSettings s;
  s.ansi_code_page = acp;
  s.system_language_id = language;
  return s;
}

// A packet of the layout dattyp holding value as field V of INFO, SUMMARY and DETAIL.
QVIniPlus PacketWith(const std::string& dattyp, const std::string& value) {
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", dattyp, 0);
  p.PutField("INFO", "V", value, 0);
  p.PutField("SUMMARY", "V", value, 0);
  p.PutField("DETAIL", "V", value, 0);
  return p;
}

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Values no XML 1.0 document can carry as they are, beside ones it can, for a system whose code
// page is 936 or 950. The last one holds a double-byte character whose trail byte is "]", and
// "]]>" after it.
std::vector<std::string> AwkwardValues(bool traditional) {
  return {std::string("a\0b", 3),
          "\x01\x0B\x1F",
          "x<\x02>",
          "tab\tcr\rlf\n",
          "\x7F",
          "   ",
          "ab\x81",
          "<\x81",
          "\x81\x30",
          "\xFF",
          "\x80",
          "x]]>y\x01",
          traditional ? "]]\xA4]]>" : "]]\x81]]>"};
}

TEST(ResponseWellFormed, EveryLayoutAndEncodingParsesStrictly) {
  for (const bool traditional : {false, true}) {
    platform::ScopedTextSettings settings(traditional
                                              ? Settings(950, platform::kLangIdChineseTraditional)
                                              : Settings(936, platform::kLangIdChineseSimplified));
    const std::string chinese = traditional ? platform::Cp950(u8"銀行") : platform::Cp936(u8"银行");
    std::vector<std::string> values = AwkwardValues(traditional);
    values.push_back(chinese);
    values.push_back(chinese + "\x01" + chinese.substr(0, 3));
    for (const std::string& value : values) {
      for (const char* dattyp : {"0", "1", "2"}) {
        for (const auto& [big5, utf8] : {std::pair{false, false}, {true, false}, {false, true}}) {
          const std::string xml = PacketToXml(PacketWith(dattyp, value), big5, utf8);
          const StrictRead read = ReadStrictly(xml);
          EXPECT_TRUE(read.ok) << read.error << " in " << xml;
          EXPECT_TRUE(PugiReads(xml)) << xml;
        }
      }
    }
  }
}

TEST(ResponseWellFormed, WhatAStrictReaderGetsOfEachValue) {
  platform::ScopedTextSettings settings(Settings(936, platform::kLangIdChineseSimplified));
  // What a reader gets from a GBK and from a UTF-8 response. A broken character becomes "?" in
  // GBK; the UTF-8 conversion puts U+FFFD for it.
  const std::string fffd = Utf8(u8"\uFFFD");
  const struct {
    std::string value;
    std::string gbk;
    std::string utf8;
  } cases[] = {
      // C0 control bytes other than TAB, LF and CR become the default character "?".
      {std::string("a\0b", 3), "a?b", "a?b"},
      {"\x01\x0B\x1F", "???", "???"},
      {"x<\x02>", "x<?>", "x<?>"},
      {"x]]>y\x01", "x]]>y?", "x]]>y?"},
      {"tab\tkeeps", "tab\tkeeps", "tab\tkeeps"},
      {"\x7F", "\x7F", "\x7F"},
      // Blanks alone arrive as blanks.
      {"   ", "   ", "   "},
      // A double-byte character cut short: the lone lead byte goes, the rest stays.
      {"ab\x81", "ab?", "ab" + fffd},
      {"<\x81", "<?", "<" + fffd},
      {"\x81\x30", "?0", fffd + "0"},
      {"\xFF", "?", fffd},
      {platform::Cp936(u8"银行"), Utf8(u8"银行"), Utf8(u8"银行")},
      {platform::Cp936(u8"银行").substr(0, 3), Utf8(u8"银") + "?", Utf8(u8"银") + fffd},
      // A character whose trail byte is "]", then "]]>".
      {"\x81]]]>", "\xE4\xB9\x9A]]>", "\xE4\xB9\x9A]]>"},
  };
  for (const bool utf8 : {false, true}) {
    for (const auto& c : cases) {
      const std::string xml = PacketToXml(PacketWith("2", c.value), false, utf8);
      const StrictRead read = ReadStrictly(xml);
      ASSERT_TRUE(read.ok) << read.error << " in " << xml;
      ASSERT_EQ(read.values.size(), 3u) << xml;
      for (const std::string& value : read.values) EXPECT_EQ(value, utf8 ? c.utf8 : c.gbk) << xml;
    }
  }
}

TEST(ResponseWellFormed, TraditionalDoubleByteRules) {
  platform::ScopedTextSettings settings(Settings(950, platform::kLangIdChineseTraditional));
  // A BIG5 response on a traditional system is written without conversion: 0x80 is no
  // character of code page 950, and 0xA4 0x40 is one.
  const std::string xml = PacketToXml(PacketWith("2", "\x80\xA4\x40\xA4"), true, false);
  const StrictRead read = ReadStrictly(xml);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.values.size(), 3u);
  EXPECT_EQ(read.values.front(), "?" + Utf8(u8"一") + "?");
}

TEST(ResponseWellFormed, NamesAStrictReaderRefusesAreLeftOut) {
  platform::ScopedTextSettings settings(Settings(936, platform::kLangIdChineseSimplified));
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "2", 0);
  p.PutField("S", "V", "kept", 0);
  p.PutField("S", platform::Cp936(u8"名称"), "kept", 0);
  p.PutField("S", "A\x81", "cut character", 0);
  p.PutField("S", "A" + platform::Cp936(u8"　"), "ideographic space", 0);
  p.PutField("S", platform::Cp936(u8"①"), "circled digit", 0);
  p.PutField("S", "A\x01", "control byte", 0);
  p.PutField("T\x81", "V", "cut section name", 0);
  for (const bool utf8 : {false, true}) {
    const std::string xml = PacketToXml(p, false, utf8);
    const StrictRead read = ReadStrictly(xml);
    ASSERT_TRUE(read.ok) << read.error << " in " << xml;
    EXPECT_EQ(read.values, std::vector<std::string>{"kept"}) << xml;
    EXPECT_NE(xml.find(utf8 ? Utf8(u8"名称") : platform::Cp936(u8"名称")), std::string::npos);
  }
}

TEST(ResponseWellFormed, TheReaderGetsBackWhatTheResponseCarries) {
  platform::ScopedTextSettings settings(Settings(936, platform::kLangIdChineseSimplified));
  QVIniPlus p = PacketWith("2", "   ");
  p.PutField("INFO", "FUNNAM", "F", 0);
  p.PutField("S", "C", std::string("a\0b\x1F", 4), 0);
  p.PutField("S", "T", "\t", 0);
  for (const bool utf8 : {false, true}) {
    QVIniPlus back;
    int encoding = -1;
    QVString error;
    ASSERT_TRUE(ParseRequestXml(PacketToXml(p, false, utf8), back, encoding, error)) << error;
    EXPECT_EQ(back.GetField("DETAIL", "V", 0), "   ");
    EXPECT_EQ(back.GetField("S", "C", 0), "a?b?");
    EXPECT_EQ(back.GetField("S", "T", 0), "\t");
  }
}

// A double-byte character whose trail byte is an ASCII byte that no name may hold ("{", "@")
// breaks a name for a reader that takes the document byte by byte, as pugixml and the request
// reader do: such a field is left out. The first case is a request the response writer's fuzz
// target found (a BIG5 field name that the conversions turn into "\xC6\x7B"); it also shows the
// reader taking a declaration that follows the root element, as pugixml does.
TEST(ResponseWellFormed, NamesWithAnAsciiTrailByteAreLeftOut) {
  platform::ScopedTextSettings settings(Settings(936, platform::kLangIdChineseSimplified));
  QVIniPlus fuzzed;
  int encoding = -1;
  QVString error;
  ASSERT_TRUE(ParseRequestXml(
      "<ZRTSDKPGK><INFO><FUNNAM>F</FUNNAM><DATTYP>0</DATTYP></INFO><S><\xad\xa7/></S>"
      "</ZRTSDKPGK><?xml encoding=\"BIG5\"?>",
      fuzzed, encoding, error))
      << error;
  fuzzed.PutField("INFO", "DATTYP", "2", 0);
  QVIniPlus gbk;
  gbk.PutField("INFO", "DATTYP", "2", 0);
  gbk.PutField("INFO", "FUNNAM", "F", 0);
  gbk.PutField("S", "\x81\x40", "trail @", 0);  // a CJK character of GBK
  gbk.PutField("S", "V", "kept", 0);
  const struct {
    const QVIniPlus& packet;
    bool big5;
    std::string brokenName;  // as the response would write it
    int records;             // of S, read back
  } cases[] = {{fuzzed, true, "\xC6\x7B", 0}, {gbk, false, "\x81\x40", 1}};
  for (const auto& c : cases) {
    const std::string xml = PacketToXml(c.packet, c.big5, false);
    EXPECT_EQ(xml.find(c.brokenName), std::string::npos) << xml;
    EXPECT_TRUE(PugiReads(xml)) << xml;
    const StrictRead read = ReadStrictly(xml);
    EXPECT_TRUE(read.ok) << read.error << " in " << xml;
    QVIniPlus back;
    ASSERT_TRUE(ParseRequestXml(xml, back, encoding, error)) << error << " in " << xml;
    EXPECT_EQ(back.GetSectionSize("S"), c.records) << xml;
  }
}

}  // namespace
