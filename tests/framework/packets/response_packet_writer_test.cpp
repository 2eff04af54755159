#include "framework/packets/response_packet_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "framework/packets/request_packet_reader.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"

namespace {

const std::string kGbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
const std::string kBig5 = "<?xml version=\"1.0\" encoding=\"BIG5\"?>";
const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

platform::TextSettings Settings(uint32_t acp, uint16_t language) {
  platform::TextSettings s;
  s.ansi_code_page = acp;
  s.system_language_id = language;
  return s;
}

class ResponseWriter : public ::testing::Test {
 protected:
  // The packet of the worked examples.
  QVIniPlus Example(const std::string& dattyp) {
    QVIniPlus p;
    p.PutField("INFO", "A", "x", 0);
    p.PutField("INFO", "DATTYP", dattyp, 0);
    p.PutField("SUMMARY", "S", "a&b", 0);
    p.PutField("DETAIL", "B", "1", 0);
    p.PutField("DETAIL", "C", "2", 0);
    p.PutField("DETAIL", "B", "3", 1);
    p.PutField("X", "Y", "4", 0);
    return p;
  }

  platform::ScopedTextSettings settings_{Settings(936, platform::kLangIdChineseSimplified)};
};

TEST_F(ResponseWriter, LayoutZeroSections) {
  EXPECT_EQ(PacketToXml(Example("0"), false, false),
            kGbk +
                "<RESPONSE><INFO><A>x</A><DATTYP>0</DATTYP></INFO>"
                "<SUMMARY><![CDATA[S=a&b]]></SUMMARY>"
                "<DETAIL><![CDATA[B=1 ;C=2\r\nB=3\r\n]]></DETAIL></RESPONSE>");
}

TEST_F(ResponseWriter, LayoutOneRecords) {
  EXPECT_EQ(PacketToXml(Example("1"), false, false),
            kGbk +
                "<RESPONSE><INFO><A>x</A><DATTYP>1</DATTYP></INFO>"
                "<SUMMARY><S><![CDATA[a&b]]></S></SUMMARY>"
                "<DETAIL><RECORD><B>1</B><C>2</C></RECORD><RECORD><B>3</B></RECORD></DETAIL>"
                "</RESPONSE>");
}

TEST_F(ResponseWriter, LayoutTwoPackage) {
  EXPECT_EQ(PacketToXml(Example("2"), false, true),
            kUtf8 +
                "<ZRTSDKPGK><INFO><A>x</A><DATTYP>2</DATTYP></INFO>"
                "<DETAIL><B>1</B><C>2</C></DETAIL><DETAIL><B>3</B></DETAIL>"
                "<SUMMARY><S><![CDATA[a&b]]></S></SUMMARY><X><Y>4</Y></X></ZRTSDKPGK>");
  EXPECT_EQ(PacketToXml(Example("2"), false, false).substr(0, kGbk.size()), kGbk);
}

TEST_F(ResponseWriter, RetcodAndErrmsgTravelInInfo) {
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "2", 0);
  p.PutField("INFO", "FUNNAM", "F", 0);
  p.PutField("INFO", "RETCOD", "-9", 0);
  p.PutField("INFO", "ERRMSG", "bad <x>", 0);
  EXPECT_EQ(PacketToXml(p, false, false),
            kGbk +
                "<ZRTSDKPGK><INFO><DATTYP>2</DATTYP><ERRMSG><![CDATA[bad <x>]]></ERRMSG>"
                "<FUNNAM>F</FUNNAM><RETCOD>-9</RETCOD></INFO></ZRTSDKPGK>");
}

TEST_F(ResponseWriter, EmptyResults) {
  for (const char* dattyp : {" 0", "00", "3", ""}) {
    EXPECT_EQ(PacketToXml(Example(dattyp), false, false), "") << dattyp;
  }
  QVIniPlus noInfo = Example("0");
  noInfo.DeleteSection("INFO");
  EXPECT_EQ(PacketToXml(noInfo, false, false), "");
  QVIniPlus emptyInfo = Example("0");
  emptyInfo["INFO"].clear();
  EXPECT_EQ(PacketToXmlSections(emptyInfo, false), "");
  EXPECT_EQ(PacketToXmlRecords(emptyInfo, false), "");
  emptyInfo.erase("DETAIL");
  emptyInfo.erase("SUMMARY");
  EXPECT_EQ(PacketToXmlPackage(emptyInfo, false, false),
            kGbk + "<ZRTSDKPGK><X><Y>4</Y></X></ZRTSDKPGK>");
}

TEST_F(ResponseWriter, CdataRule) {
  EXPECT_EQ(XmlValueText("a<b"), "<![CDATA[a<b]]>");
  EXPECT_EQ(XmlValueText("it's"), "<![CDATA[it's]]>");
  EXPECT_EQ(XmlValueText("a\nb"), "<![CDATA[a\nb]]>");
  EXPECT_EQ(XmlValueText("q\"q"), "<![CDATA[q\"q]]>");
  EXPECT_EQ(XmlValueText("a\rb"), "a\rb");
  EXPECT_EQ(XmlValueText(""), "");
  EXPECT_EQ(XmlValueText("plain"), "plain");
  // Blanks alone would be dropped as indentation; control bytes become "?".
  EXPECT_EQ(XmlValueText(" \t "), "<![CDATA[ \t ]]>");
  EXPECT_EQ(XmlValueText(std::string("a\0b\x1F", 4)), "a?b?");
  EXPECT_EQ(XmlValueText("<\x01"), "<![CDATA[<?]]>");
  // "]]>" inside a value is split over two sections.
  EXPECT_EQ(XmlValueText("x]]>y"), "<![CDATA[x]]]]><![CDATA[>y]]>");
}

// Values long enough to be read eight bytes at a time, with whole and broken characters at every
// kind of place: what is whole is written as it stands, a broken byte becomes "?".
TEST_F(ResponseWriter, LongValuesOfWholeAndBrokenCharacters) {
  const std::string bank = platform::Cp936(u8"银行银行银行银行");  // 16 bytes, all from 0xA1
  const struct {
    const char* what;
    std::string value;
    uint32_t codePage;
    std::string written;
  } cases[] = {
      {"whole GBK", bank, 936, bank},
      {"whole GBK after one ASCII byte", "a" + bank + "b", 936, "a" + bank + "b"},
      {"a trail byte of 0x80 and the euro sign alone", "\xD2\x80\x80" + bank, 936,
       "\xD2\x80\x80" + bank},
      {"ASCII trail bytes", "\x81\x40\x81\x7E" + bank + "\x81\x40", 936,
       "\x81\x40\x81\x7E" + bank + "\x81\x40"},
      {"0xFF inside eight high bytes", bank.substr(0, 4) + "\xFF" + bank.substr(4), 936,
       bank.substr(0, 4) + "?" + bank.substr(4)},
      {"a lead byte alone at the end", bank + "\xD2", 936, bank + "?"},
      {"a lead byte before ASCII below the trail range", bank + "\xD2\x30" + bank, 936,
       bank + "?0" + bank},
      // Values of 8 to 32 bytes, whose runs of double-byte characters are paired up at once.
      {"an odd run of high bytes ended by an ASCII trail byte", bank.substr(0, 7) + "@abcd", 936,
       bank.substr(0, 7) + "@abcd"},
      {"an odd run of high bytes before a byte below the trail range",
       bank.substr(0, 7) + "0" + bank.substr(0, 8), 936,
       bank.substr(0, 6) + "?0" + bank.substr(0, 8)},
      {"a lead byte alone at the end of 32 bytes", "a" + bank + bank.substr(0, 14) + "\xD2", 936,
       "a" + bank + bank.substr(0, 14) + "?"},
      {"whole BIG5", "\xA4\xA1\xA4\xA1\xA4\xA1\xA4\xA1\xA4\x40", 950,
       "\xA4\xA1\xA4\xA1\xA4\xA1\xA4\xA1\xA4\x40"},
      // The byte after a broken one is read afresh: here it starts a character.
      {"a BIG5 trail byte below 0xA1", "\xA4\xA1\xA4\x81\xA4\xA1\xA4\xA1", 950,
       "\xA4\xA1?\x81\xA4\xA1\xA4?"},
      {"0x80 in BIG5", "\xA4\xA1\xA4\xA1\x80\xA4\xA1\xA4\xA1", 950,
       "\xA4\xA1\xA4\xA1?\xA4\xA1\xA4\xA1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlValueText(c.value, c.codePage), c.written) << c.what;
    EXPECT_EQ(IsPlainXmlValue(c.value, c.codePage), c.value == c.written) << c.what;
  }
}

TEST_F(ResponseWriter, DetailAndSummaryEdges) {
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "0", 0);
  p.PutField("DETAIL", "B", "1", 0);
  p["SUMMARY"];
  EXPECT_EQ(PacketToXml(p, false, false), kGbk +
                                              "<RESPONSE><INFO><DATTYP>0</DATTYP></INFO>"
                                              "<DETAIL><![CDATA[B=1\r\n]]></DETAIL></RESPONSE>");
  p["DETAIL"].clear();
  EXPECT_EQ(PacketToXml(p, false, false),
            kGbk + "<RESPONSE><INFO><DATTYP>0</DATTYP></INFO><DETAIL></DETAIL></RESPONSE>");
  p.PutField("INFO", "DATTYP", "1", 0);
  p["DETAIL"].emplace_back();
  p.PutField("INFO", "EMPTY", "", 0);
  p.PutField("INFO", "DATTYP", "1", 1);  // a second INFO record is not written
  p.PutField("INFO", "SECOND", "y", 1);
  EXPECT_EQ(PacketToXml(p, false, false),
            kGbk +
                "<RESPONSE><INFO><DATTYP>1</DATTYP><EMPTY></EMPTY></INFO>"
                "<DETAIL><RECORD></RECORD></DETAIL></RESPONSE>");
}

TEST_F(ResponseWriter, PackageSectionSelection) {
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "2", 0);
  p.PutField("INFO", "DATTYP", "2", 1);
  p.PutField("$H$", "A", "1", 0);
  p.PutField("$", "A", "1", 0);
  p.PutField("$OPEN", "A", "1", 0);  // not an XML name: left out
  p.PutField("  ", "A", "1", 0);
  p.PutField("INFO2", "A", "1", 0);
  p.PutField("INFO2", " ", "blank key", 0);
  p.PutField("INFO2", "1BAD", "not a name", 0);
  p.PutField("INFO2", "A B", "not a name", 0);
  p["EMPTY"];
  EXPECT_EQ(PacketToXml(p, false, false),
            kGbk +
                "<ZRTSDKPGK><INFO><DATTYP>2</DATTYP></INFO><INFO><DATTYP>2</DATTYP></INFO>"
                "<INFO2><A>1</A></INFO2></ZRTSDKPGK>");
}

TEST_F(ResponseWriter, InvalidNamesAreLeftOutOfEveryLayout) {
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "1", 0);
  p.PutField("INFO", "", "x", 0);
  p.PutField("INFO", "<A>", "x", 0);
  p.PutField("SUMMARY", "OK", "1", 0);
  p.PutField("SUMMARY", "9", "x", 0);
  EXPECT_EQ(PacketToXml(p, false, false),
            kGbk +
                "<RESPONSE><INFO><DATTYP>1</DATTYP></INFO><SUMMARY><OK>1</OK></SUMMARY>"
                "</RESPONSE>");
}

TEST_F(ResponseWriter, ChineseConversions) {
  const std::string gbk = platform::Cp936(u8"银行");
  const std::string big5 = platform::Cp950(u8"銀行");
  const std::string utf8 = reinterpret_cast<const char*>(u8"银行");
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "2", 0);
  p.PutField("S", "V", gbk, 0);
  const std::string tail = "<S><V>%</V></S></ZRTSDKPGK>";
  const auto body = [&tail](const std::string& v) {
    std::string t = tail;
    return "<ZRTSDKPGK><INFO><DATTYP>2</DATTYP></INFO>" + t.replace(t.find('%'), 1, v);
  };
  EXPECT_EQ(PacketToXml(p, true, false), kBig5 + body(big5));
  EXPECT_EQ(PacketToXml(p, false, true), kUtf8 + body(utf8));
  EXPECT_EQ(PacketToXml(p, false, false), kGbk + body(gbk));
  // A UTF-8 request answered in layout "0" gets GBK.
  p.PutField("INFO", "DATTYP", "0", 0);
  p.PutField("DETAIL", "V", gbk, 0);
  EXPECT_EQ(PacketToXml(p, false, true),
            kGbk + "<RESPONSE><INFO><DATTYP>0</DATTYP></INFO><DETAIL><![CDATA[V=" + gbk +
                "\r\n]]></DETAIL></RESPONSE>");

  platform::ScopedTextSettings traditional(Settings(950, platform::kLangIdChineseTraditional));
  QVIniPlus t;
  t.PutField("INFO", "DATTYP", "2", 0);
  t.PutField("S", "V", big5, 0);
  EXPECT_EQ(PacketToXml(t, true, false), kBig5 + body(big5));
  EXPECT_EQ(PacketToXml(t, false, false), kGbk + body(gbk));
  EXPECT_EQ(PacketToXml(t, false, true), kUtf8 + body(reinterpret_cast<const char*>(u8"銀行")));
}

// The writer keeps what it knows of a key for the next document; a document of another code page
// judges the key again.
TEST_F(ResponseWriter, KeysAreJudgedAgainInAnotherCodePage) {
  const std::string key = "\xB0\x80";  // a GBK character; no BIG5 one (0x80 is no BIG5 trail)
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "2", 0);
  p.PutField("S", key, "1", 0);
  EXPECT_NE(PacketToXml(p, false, false).find("<" + key + ">1</" + key + ">"), std::string::npos);
  platform::ScopedTextSettings traditional(Settings(950, platform::kLangIdChineseTraditional));
  EXPECT_EQ(PacketToXml(p, true, false).find(key), std::string::npos);
}

TEST_F(ResponseWriter, Utf8ConversionKeepsTheWholeValue) {
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "2", 0);
  p.PutField("S", "V", std::string("a\0b", 3), 0);
  // The zero byte, which no XML document can carry, becomes "?"; the bytes after it stay.
  EXPECT_NE(PacketToXml(p, false, true).find("<V>a?b</V>"), std::string::npos);
}

// Each converted value takes the XML form its UTF-8 bytes need, under a short and a long field
// name alike (the writer keeps the tags of short names ready-made), and in a record of its own as
// among others.
// The double-byte rule read byte by byte: a lead byte (0x81-0xFE) with a trail byte is one
// character, 0x80 is one in GBK, and every other high byte becomes "?".
std::string CleanedByteByByte(const std::string& value, bool gbk) {
  const auto trail = [gbk](unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= (gbk ? 0x80 : 0xA1) && b <= 0xFE);
  };
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto b = static_cast<unsigned char>(value[i]);
    if (b < 0x80 || (b == 0x80 && gbk)) {
      out += value[i];
    } else if (b != 0x80 && b != 0xFF && i + 1 < value.size() &&
               trail(static_cast<unsigned char>(value[i + 1]))) {
      out += value.substr(i++, 2);
    } else {
      out += '?';
    }
  }
  return out;
}

// Values of every length that mix ASCII bytes (inside and outside the trail range) with high
// bytes: broken characters are found wherever they stand, also where runs of ASCII and of
// double-byte characters meet and in the last bytes of a value.
TEST(XmlValueForms, BrokenCharactersFoundAnywhere) {
  std::mt19937 random(42);
  const std::string ascii = "A@~z0!9";
  for (int round = 0; round < 4000; ++round) {
    std::string value(random() % 40, '\0');
    for (char& c : value) {
      const unsigned pick = random() % 8;
      c = pick < 2 ? ascii[random() % ascii.size()]
                   : static_cast<char>(pick == 2 ? 0x80 + random() % 0x30 : 0xA1 + random() % 0x5F);
    }
    for (const bool gbk : {true, false}) {
      const uint32_t page = gbk ? platform::kCodePageGbk : platform::kCodePageBig5;
      const std::string expected = CleanedByteByByte(value, gbk);
      ASSERT_EQ(XmlValueText(value, page), expected) << gbk << " " << value;
      ASSERT_EQ(IsPlainXmlValue(value, page), expected == value) << gbk << " " << value;
    }
  }
}

TEST_F(ResponseWriter, Utf8ValuesTakeTheirFormAfterConversion) {
  const std::string bank = platform::Cp936(u8"银行");
  const std::string utf8Bank = reinterpret_cast<const char*>(u8"银行");
  const struct {
    std::string gbk;
    std::string element;
  } cases[] = {
      {bank, utf8Bank},
      {bank + "<1>", "<![CDATA[" + utf8Bank + "<1>]]>"},
      {bank + "]]>", "<![CDATA[" + utf8Bank + "]]]]><![CDATA[>]]>"},
      {"  " + bank + "\xD6", "  " + utf8Bank + "\xEF\xBF\xBD"},  // a lead byte cut off
      {bank + "\x01", utf8Bank + "?"},
  };
  for (const auto& c : cases) {
    for (const std::string name : {"V", "A_LONG_FIELD_NAME"}) {
      QVIniPlus p;
      p.PutField("INFO", "DATTYP", "2", 0);
      p.PutField("S", name, c.gbk, 0);
      p.PutField("S", name, c.gbk, 1);
      p.PutField("S", "W", "x", 1);
      const std::string field = "<" + name + ">" + c.element + "</" + name + ">";
      EXPECT_EQ(PacketToXml(p, false, true),
                kUtf8 + "<ZRTSDKPGK><INFO><DATTYP>2</DATTYP></INFO><S>" + field + "</S><S>" +
                    field + "<W>x</W></S></ZRTSDKPGK>")
          << c.element;
    }
  }
}

TEST_F(ResponseWriter, PackageOutputReadsBackAsTheSamePacket) {
  QVIniPlus p;
  p.PutField("INFO", "DATTYP", "2", 0);
  p.PutField("INFO", "FUNNAM", "F", 0);
  p.PutField("S", "V", "x]]>y<&>'\"\nz", 0);
  p.PutField("S", "W", platform::Cp936(u8"银行"), 1);
  for (const bool utf8 : {false, true}) {
    QVIniPlus back;
    int encoding = -1;
    QVString error;
    ASSERT_TRUE(ParseRequestXml(PacketToXml(p, false, utf8), back, encoding, error)) << error;
    EXPECT_EQ(encoding, utf8 ? 2 : 0);
    EXPECT_EQ(back.GetVecProperty("S").ToString("\r\n"), p.GetVecProperty("S").ToString("\r\n"));
  }
}

// A packet as the request reader leaves it (its records deferred, see QVFlatMap) writes the same
// response as its copy, whose entries are made: records of more fields than the writer keeps in
// place, key lists that change from record to record, names to convert among them, values to
// convert, to escape and to clean.
TEST_F(ResponseWriter, ReadPacketWritesAsItsMadeCopy) {
  const std::string gbk = platform::Cp936(u8"代发工资");
  // Names to convert (UTF-8) make every record of the packet as it is read.
  const struct {
    bool utf8;
    bool chineseNames;
  } forms[] = {{false, true}, {true, false}, {true, true}};
  for (const auto& form : forms) {
    SCOPED_TRACE(std::string(form.utf8 ? "UTF-8" : "GBK") + (form.chineseNames ? ", names" : ""));
    std::string records;
    for (int r = 0; r < 6; ++r) {
      records += "<DETAIL>";
      const int fields = r % 2 == 0 ? 20 : 3 + r;
      for (int f = fields - 1; f >= 0; --f) {
        const bool chinese = form.chineseNames && f == 2 && r >= 4;
        const std::string name = chinese ? "N" + gbk : "F" + std::to_string(10 + f);
        const std::string value = f % 3 == 0   ? gbk + std::to_string(r)
                                  : f % 3 == 1 ? "a&amp;b"
                                               : "";
        records += "<" + name + ">" + value + (f == 5 ? "\x01\x81" : "") + "</" + name + ">";
      }
      records += "</DETAIL>";
    }
    const std::string body =
        "<ZRTSDKPGK><INFO><FUNNAM>F</FUNNAM><DATTYP>2</DATTYP></INFO>" + records + "</ZRTSDKPGK>";
    const std::string text = form.utf8 ? kUtf8 + platform::ConvertText(body, platform::kCodePageGbk,
                                                                       platform::kCodePageUtf8)
                                       : kGbk + body;
    QVIniPlus read;
    int encoding = -1;
    QVString error;
    ASSERT_TRUE(ParseRequestXml(text, read, encoding, error)) << error;
    const QVString response = PacketToXml(read, false, form.utf8);
    const QVIniPlus made(read);  // reaching the records makes their entries
    EXPECT_EQ(PacketToXml(made, false, form.utf8), response);
    EXPECT_EQ(PacketToXml(read, false, form.utf8), response);
    EXPECT_NE(response.find("<F29>"), std::string::npos);
  }
}
}  // namespace
