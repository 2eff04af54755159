/*
 * Feeds XML texts to ParseRequestXml and checks the packet, the encoding code and the error text
 * it gives back. The first tests cover how sections become records and how field values are put
 * together, the next ones the declared encoding and the refusals, and the last ones the conversion
 * of names and values to the system's code page. Because that conversion depends on the text
 * settings in force, tests that rely on it hold a ScopedTextSettings while they parse.
 */
#include "framework/packets/request_packet_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
const std::string kInfo = "<INFO><FUNNAM>F</FUNNAM><DATTYP>2</DATTYP></INFO>";

// Wraps sections in the root element the reader demands. A different decl lets a test vary the
// declaration alone.
std::string Package(const std::string& sections, const std::string& decl = kDecl) {
  return decl + "<ZRTSDKPGK>" + sections + "</ZRTSDKPGK>";
}

struct Parsed {
  bool ok = false;
  QVIniPlus packet;
  int encoding = -1;
  QVString error;
};

// Starts from an encoding of -1, which is none of the codes expected below, so a code the reader
// did not set would show.
Parsed Parse(const std::string& text) {
  Parsed p;
  p.ok = ParseRequestXml(text, p.packet, p.encoding, p.error);
  return p;
}

platform::TextSettings Settings(uint32_t acp, uint16_t language) {
  platform::TextSettings s;
  s.ansi_code_page = acp;
  s.system_language_id = language;
  return s;
}

const platform::TextSettings kSimplified = Settings(936, platform::kLangIdChineseSimplified);
const platform::TextSettings kTraditional = Settings(950, platform::kLangIdChineseTraditional);

TEST(RequestPacketReader, RepeatedSectionsGiveOneRecordEachInDocumentOrder) {
  platform::ScopedTextSettings settings(kSimplified);
  const Parsed p = Parse(Package(kInfo + "<DETAIL><B>1</B><C>2</C></DETAIL>"
                                         "<DETAIL><B>3</B><C>4</C></DETAIL>"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.encoding, 0);
  EXPECT_EQ(p.packet.GetSectionSize("INFO"), 1);
  ASSERT_EQ(p.packet.GetSectionSize("DETAIL"), 2);
  EXPECT_EQ(p.packet.GetField("DETAIL", "B", 0), "1");
  EXPECT_EQ(p.packet.GetField("DETAIL", "C", 1), "4");
  EXPECT_EQ(p.packet.GetField("INFO", "FUNNAM", 0), "F");
}

TEST(RequestPacketReader, FieldValuesFromTextAndCdataPieces) {
  platform::ScopedTextSettings settings(kSimplified);
  // MIX and CFIRST show pieces joined in document order whichever kind comes first. Text of blanks
  // alone becomes an empty value (BLANK), but the same blanks in CDATA are kept (CBLANK), as are
  // blanks around other text (KEEP). In CRLF both "\r\n" and a lone "\r" turn into "\n". Of two
  // fields with one name, the later value stays.
  const Parsed p = Parse(Package(
      kInfo + "<S><EMPTY/><MIX>a<![CDATA[<b>]]>c</MIX><ENT>&lt;x&gt;&amp;</ENT>"
              "<CRLF>1\r\n2\r3</CRLF><BLANK>   </BLANK><CBLANK><![CDATA[   ]]></CBLANK>"
              "<TWICE>1</TWICE><TWICE>2</TWICE><KEEP> x </KEEP>"
              "<CFIRST><![CDATA[a]]>b<![CDATA[c]]>d</CFIRST></S>"));
  ASSERT_TRUE(p.ok) << p.error;
  const QVProperty s = p.packet.GetProperty("S", 0);
  EXPECT_TRUE(s.ContainsKey("EMPTY"));
  EXPECT_EQ(s.GetValue("EMPTY"), "");
  // Pieces are joined in document order (not only the last one kept).
  EXPECT_EQ(s.GetValue("MIX"), "a<b>c");
  EXPECT_EQ(s.GetValue("ENT"), "<x>&");
  EXPECT_EQ(s.GetValue("CRLF"), "1\n2\n3");
  EXPECT_TRUE(s.ContainsKey("BLANK"));
  EXPECT_EQ(s.GetValue("BLANK"), "");
  EXPECT_EQ(s.GetValue("CBLANK"), "   ");
  EXPECT_EQ(s.GetValue("TWICE"), "2");
  EXPECT_EQ(s.GetValue("KEEP"), " x ");
  EXPECT_EQ(s.GetValue("CFIRST"), "abcd");
}

TEST(RequestPacketReader, SectionOccurrenceWithoutFieldsAddsNoRecordAndShiftsNothing) {
  platform::ScopedTextSettings settings(kSimplified);
  // The empty second D adds no record, so the third D becomes record 1, not 2. E has no fields at
  // all, yet the section exists with size 0.
  const Parsed p = Parse(Package(kInfo + "<D><A>1</A></D><D/><D><A>2</A><B>3</B></D><E></E>"));
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.packet.GetSectionSize("D"), 2);
  EXPECT_EQ(p.packet.GetField("D", "A", 1), "2");
  EXPECT_EQ(p.packet.GetField("D", "B", 1), "3");
  EXPECT_TRUE(p.packet.IsSectionExist("E"));
  EXPECT_EQ(p.packet.GetSectionSize("E"), 0);
}

TEST(RequestPacketReader, AttributesAreIgnored) {
  platform::ScopedTextSettings settings(kSimplified);
  const Parsed p = Parse(Package("<INFO FUNNAM=\"X\"><FUNNAM a=\"b\">F</FUNNAM><DATTYP>0</DATTYP>"
                                 "</INFO>"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.packet.GetField("INFO", "FUNNAM", 0), "F");
  // Two fields, FUNNAM and DATTYP: the attribute on INFO has neither added a field nor replaced
  // the element's value.
  EXPECT_EQ(p.packet.GetProperty("INFO", 0).size(), 2u);
}

TEST(RequestPacketReader, DeclaredEncodings) {
  platform::ScopedTextSettings settings(kSimplified);
  // The codes are 0 for GBK and GB2312, 1 for Big5 and 2 for UTF-8. The encoding's value is
  // matched without regard to case or surrounding blanks, and a missing or empty one means UTF-8.
  // The attribute's name is case-sensitive: ENCODING="BIG5" counts as undeclared and gives 2, not
  // 1.
  const struct {
    std::string decl;
    int code;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 2},
      {"<?xml version=\"1.0\" encoding=\" gb2312 \"?>", 0},
      {"<?xml version=\"1.0\" encoding=\"GBK\"?>", 0},
      {"<?xml version=\"1.0\" encoding=\"Big5\"?>", 1},
      {"<?xml version=\"1.0\"?>", 2},
      {"<?xml version=\"1.0\" encoding=\"\"?>", 2},
      {"<?xml version=\"1.0\" ENCODING=\"BIG5\"?>", 2},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(Package(kInfo, c.decl));
    EXPECT_TRUE(p.ok) << c.decl << " " << p.error;
    EXPECT_EQ(p.encoding, c.code) << c.decl;
  }
}

TEST(RequestPacketReader, ErrorTextsInTheOrderTheChecksFire) {
  platform::ScopedTextSettings settings(kSimplified);
  const std::string info = kInfo;
  // A refused encoding is named trimmed and in upper case. The lower-case root without a
  // declaration gives SDK0181 rather than SDK0182, so the root's name is checked before the
  // declaration. An empty INFO lacks both fields but reports FUNNAM first. FUNNAM of blanks counts
  // as missing, and DATTYP must match exactly, so " 1" is refused. Text or elements in a place the
  // packet's structure has no room for give empty parentheses.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {Package(info, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
       "SDK0036 (SDK0180  ;ISO-8859-1)"},
      {Package(info, "<?xml version=\"1.0\" encoding=\" utf-16 \"?>"), "SDK0036 (SDK0180  ;UTF-16)"},
      {"<zrtsdkpgk>" + info + "</zrtsdkpgk>", "SDK0036 (SDK0181)"},
      {kDecl + "<OTHER>" + info + "</OTHER>", "SDK0036 (SDK0181)"},
      {"<ZRTSDKPGK>" + info + "</ZRTSDKPGK>", "SDK0036 (SDK0182)"},
      {Package("<S><A>1</A></S>"), "SDK0036 (SDK0184)"},
      {Package("<INFO/>"), "SDK0036 (SDK0147)"},
      {Package("<INFO><FUNNAM>  </FUNNAM><DATTYP>2</DATTYP></INFO>"), "SDK0036 (SDK0147)"},
      {Package("<INFO><FUNNAM>F</FUNNAM><DATTYP> 1</DATTYP></INFO>"), "SDK0036 (SDK0038)"},
      {Package("<INFO><FUNNAM>F</FUNNAM><DATTYP>3</DATTYP></INFO>"), "SDK0036 (SDK0038)"},
      {Package("<INFO><FUNNAM>F</FUNNAM></INFO>"), "SDK0036 (SDK0038)"},
      {Package("text" + info), "SDK0036 ()"},
      {Package(info + "text"), "SDK0036 ()"},
      {Package(info + "<S>text</S>"), "SDK0036 ()"},
      {Package("<INFO>text<FUNNAM>F</FUNNAM><DATTYP>2</DATTYP></INFO>"), "SDK0036 ()"},
      {Package("<INFO><FUNNAM><X>F</X></FUNNAM><DATTYP>2</DATTYP></INFO>"), "SDK0036 ()"},
  };
  for (const auto& c : cases) {
    QVIniPlus packet;
    // The packet and the encoding are filled beforehand so that the checks below can prove a
    // refusal leaves both outputs as they were, not merely empty.
    packet.PutField("OLD", "K", "V", 0);
    int encoding = 7;
    QVString error;
    EXPECT_FALSE(ParseRequestXml(c.text, packet, encoding, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(encoding, 7);
    EXPECT_EQ(packet.GetField("OLD", "K", 0), "V");
    EXPECT_EQ(packet.size(), 1u);
  }
}

TEST(RequestPacketReader, MalformedXmlGivesTheParserDescription) {
  // The root's end tag arrives while INFO is still open. Such syntax errors carry SDK0037 and the
  // parser's description, unlike the SDK0036 form for well-formed XML that is no valid packet.
  const Parsed p = Parse(kDecl + "<ZRTSDKPGK><INFO></ZRTSDKPGK>");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "SDK0037:Start-end tags mismatch");
  EXPECT_FALSE(Parse("").ok);
}

// Marks where a rendered message begins and ends, so the test can see which parts of the error
// went through the renderer.
QVString Bracketed(const QVString& coded) { return QVString("[" + coded + "]"); }

TEST(RequestPacketReader, MessagesGoThroughTheRenderer) {
  QVIniPlus packet;
  int encoding = 0;
  QVString error;
  EXPECT_FALSE(ParseRequestXml(Package("<S/>"), packet, encoding, error, &Bracketed));
  // The outer and the inner code are rendered separately; the blank and the parentheses between
  // them are added afterwards.
  EXPECT_EQ(error, "[SDK0036] ([SDK0184])");
  EXPECT_FALSE(ParseRequestXml("<", packet, encoding, error, &Bracketed));
  // Compares the first ten characters, up to and including the colon, and leaves the parser's
  // description open.
  EXPECT_EQ(error.substr(0, 10), "[SDK0037]:");
}

// The four encodings, with the value bank (yinhang) in simplified and traditional forms.
class ReaderEncodings : public ::testing::Test {
 protected:
  // The same text as bytes of each encoding. The " ;" inside it is also the separator of the
  // writer's record texts, so a conversion that split values there would show.
  const std::string gbk = platform::Cp936(u8"银行 ;A");
  const std::string big5 = platform::Cp950(u8"銀行 ;A");
  const std::string utf8 = reinterpret_cast<const char*>(u8"银行 ;A");
  const std::string gbkName = platform::Cp936(u8"名");

  // The value and name must already be bytes of the declared encoding, as they are pasted into the
  // document unconverted. The value lands in record 0 of section S.
  Parsed ParseValue(const std::string& encoding, const std::string& value,
                    const std::string& name = "V") {
    return Parse(Package(kInfo + "<S><" + name + ">" + value + "</" + name + "></S>",
                         "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>"));
  }
};

TEST_F(ReaderEncodings, OnASimplifiedSystem) {
  platform::ScopedTextSettings settings(kSimplified);
  EXPECT_EQ(ParseValue("GBK", gbk).packet.GetField("S", "V", 0), gbk);
  EXPECT_EQ(ParseValue("GB2312", gbk).packet.GetField("S", "V", 0), gbk);
  // Not just a change of bytes: the traditional first character becomes its simplified form, so
  // the result equals the GBK text.
  EXPECT_EQ(ParseValue("BIG5", big5).packet.GetField("S", "V", 0), gbk);
  // Values holding " ;" and names are converted one by one.
  EXPECT_EQ(ParseValue("UTF-8", utf8).packet.GetField("S", "V", 0), gbk);
  const std::string utf8Name = reinterpret_cast<const char*>(u8"名");
  // The document holds the name in UTF-8, but the field is found under its GBK bytes.
  EXPECT_EQ(ParseValue("UTF-8", "x", utf8Name).packet.GetField("S", gbkName, 0), "x");
}

TEST_F(ReaderEncodings, OnATraditionalSystem) {
  platform::ScopedTextSettings settings(kTraditional);
  // The mirror case: GBK input has its characters turned into traditional forms and stored as
  // Big5.
  EXPECT_EQ(ParseValue("GBK", gbk).packet.GetField("S", "V", 0), big5);
  EXPECT_EQ(ParseValue("BIG5", big5).packet.GetField("S", "V", 0), big5);
  // UTF-8 goes to the active code page, not always to GBK.
  EXPECT_EQ(ParseValue("UTF-8", std::string(reinterpret_cast<const char*>(u8"銀行 ;A")))
                .packet.GetField("S", "V", 0),
            big5);
}

TEST_F(ReaderEncodings, CharacterReferencesArriveAsUtf8ThenConverted) {
  platform::ScopedTextSettings settings(kSimplified);
  // &#38134; is U+94F6, the first character of the value.
  EXPECT_EQ(ParseValue("UTF-8", "&#38134;").packet.GetField("S", "V", 0),
            platform::Cp936(u8"银"));
}

}  // namespace
