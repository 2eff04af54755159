// A request read and its response written, byte for byte: for each request of the table, the
// packet ParseRequestXml builds (every section, record, name and value), the encoding it reports
// and the text PacketToXml writes back for it, or the exact error text and an untouched packet.
// The rows cover both readers (the streaming one and the tree one behind it) and the writer's
// three layouts, so that a change to either side's fast paths shows here as a changed byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/packets/packet_encoding.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"

namespace {

const std::string kGbkDecl = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
// The declarations serve as input and as expected output, so they must match the writer's text to
// the byte. A UTF-8 request that declares no encoding still expects this one in its response.
const std::string kUtf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kBig5Decl = "<?xml version=\"1.0\" encoding=\"BIG5\"?>";
const std::string kInfo = "<INFO><FUNNAM>F</FUNNAM><DATTYP>2</DATTYP></INFO>";
// The same record as kInfo after a round trip. Records are kept and written in name order, so
// DATTYP comes before FUNNAM whatever the request's order was.
const std::string kInfoOut = "<INFO><DATTYP>2</DATTYP><FUNNAM>F</FUNNAM></INFO>";

// Used for requests and for the expected responses of layout 2, which have the same root element.
// Layouts 0 and 1 answer with a RESPONSE root, so their rows spell it out.
std::string Package(const std::string& sections, const std::string& decl = kGbkDecl) {
  return decl + "<ZRTSDKPGK>" + sections + "</ZRTSDKPGK>";
}

// Expected bytes are made from readable literals. What a packet should hold is in the system's
// code page, and what a response should hold is in the encoding it is written in, so a row often
// needs two of these helpers for one text.
std::string Gbk(const char8_t* text) { return platform::Cp936(text); }
std::string Big5(const char8_t* text) { return platform::Cp950(text); }
// The literal is UTF-8 already; the cast changes the character type and converts nothing.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Bytes below 0x20 and DEL as \xNN, so that line breaks and control bytes show in a failure.
std::string Visible(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up could be negative as char and pass the test below 0x20,
    // which would escape the bytes of Chinese characters too.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      // Room for the backslash, the x, two hex digits and the closing null.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", b);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// Every section as "[name]" and the number of its records, then one line per record with its
// fields in their order as name=value, each followed by "|".
std::string Dump(const QVIniPlus& packet) {
  std::string out;
  // Sections come out in the packet's own order, by name, so expected dumps list DETAIL before
  // INFO however the request had them. A section without records still prints its heading, as in
  // "[E]0"; that is how a row shows a section the response leaves out.
  for (const auto& [section, records] : packet) {
    out += "[" + section + "]" + std::to_string(records.size()) + "\n";
    for (const QVProperty& record : records) {
      for (const auto& [name, value] : record) out += name + "=" + value + "|";
      out += "\n";
    }
  }
  return Visible(out);
}

platform::TextSettings System(uint32_t acp, uint16_t language) {
  platform::TextSettings settings;
  settings.ansi_code_page = acp;
  settings.system_language_id = language;
  return settings;
}

// Defined ahead of Row, whose default member initializer takes its address.
const platform::TextSettings kSimplified =
    System(platform::kCodePageGbk, platform::kLangIdChineseSimplified);
const platform::TextSettings kTraditional =
    System(platform::kCodePageBig5, platform::kLangIdChineseTraditional);

// One request with its expected outcome. A non-empty error marks a refusal, and Check then ignores
// packet, encoding and response, which refused rows fill with "", 0 and "". The members are
// initialized by position, so a new one belongs at the end with a default; otherwise the existing
// rows would shift.
struct Row {
  const char* what;
  std::string request;
  // Accepted: the packet's dump, the encoding and the response. Refused: error holds the text.
  std::string packet;
  int encoding;
  std::string response;
  std::string error = {};
  // Rows for the traditional system give this explicitly and have to pass an empty error before
  // it.
  const platform::TextSettings* system = &kSimplified;
};

// Reads the request, compares the packet and encoding, then writes that same packet back and
// compares the text. The response is built from what the reader produced, not from the row, so a
// reading mistake can show up in both comparisons.
void Check(const Row& row) {
  SCOPED_TRACE(row.what);
  // Stays in force until the function returns, because reading converts text into this system's
  // code page and writing converts it out again.
  platform::ScopedTextSettings settings(*row.system);
  QVIniPlus packet;
  // Serves both outcomes. After a refusal OLD must still be there with its value; after a success
  // it must be gone, since the expected dumps don't list it, which shows that the reader replaces
  // the packet instead of adding to it.
  packet.PutField("OLD", "K", "V", 0);
  int encoding = -1;
  QVString error;
  const bool read = ParseRequestXml(row.request, packet, encoding, error);
  if (!row.error.empty()) {
    EXPECT_FALSE(read);
    EXPECT_EQ(Visible(error), Visible(row.error));
    EXPECT_EQ(Dump(packet), Visible("[OLD]1\nK=V|\n"));
    EXPECT_EQ(encoding, -1);
    return;
  }
  // A fatal failure returns from Check alone, so the loops over the tables go on with their next
  // row.
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(Dump(packet), Visible(row.packet));
  EXPECT_EQ(encoding, row.encoding);
  // Both flags come from the encoding just read, so the response goes back in the request's own
  // encoding where the layout allows it; GBK is the case with neither flag set.
  const std::string response =
      PacketToXml(packet, encoding == kPacketEncodingBig5, encoding == kPacketEncodingUtf8);
  EXPECT_EQ(Visible(response), Visible(row.response));
}

// DATTYP in INFO picks the layout. With 2, each record is written as a section element of its own.
// With 0, SUMMARY becomes a text such as "T=9 ;U=a b", and DETAIL a CDATA table with one line per
// record, each ended by "\r\n". With 1, DETAIL holds RECORD elements. In layout 2 INFO is written
// first and the other sections follow by name, while sections without records are dropped. The
// layout 1 row sends UTF-8 and still expects a GBK response.
TEST(RequestResponseGolden, TextAndLayouts) {
  // This text is used as part of element names as well as in values. Its lead bytes are above
  // ASCII, so in the dump and the response its section sorts after INFO and _X_.
  const std::string name = Gbk(u8"名称");
  const std::string bank = Gbk(u8"银行");
  const std::string pay = Gbk(u8"代发工资");
  const Row rows[] = {
      {"GBK fields out of name order, a repeated section, an empty field",
       Package(kInfo + "<DETAIL><B>" + bank +
               "</B><A>1</A><C/></DETAIL>"
               "<DETAIL><B>" +
               pay + "</B><A>2</A><C></C></DETAIL>"),
       "[DETAIL]2\nA=1|B=" + bank + "|C=|\nA=2|B=" + pay + "|C=|\n[INFO]1\nDATTYP=2|FUNNAM=F|\n",
       kPacketEncodingGbk,
       Package(kInfoOut + "<DETAIL><A>1</A><B>" + bank +
               "</B><C></C></DETAIL>"
               "<DETAIL><A>2</A><B>" +
               pay + "</B><C></C></DETAIL>")},
      {"records of one section with different fields, sections out of order",
       Package("<Z><Q>1</Q></Z>" + kInfo +
               "<D><A>1</A><B>2</B></D><D><B>3</B></D><D><C>4</C>"
               "<A>5</A></D><D/><D><A>6</A><B>7</B></D><E></E>"),
       "[D]4\nA=1|B=2|\nB=3|\nA=5|C=4|\nA=6|B=7|\n[E]0\n[INFO]1\nDATTYP=2|FUNNAM=F|\n[Z]1\nQ=1|\n",
       kPacketEncodingGbk,
       Package(kInfoOut + "<D><A>1</A><B>2</B></D><D><B>3</B></D><D><A>5</A><C>4</C></D>"
                          "<D><A>6</A><B>7</B></D><Z><Q>1</Q></Z>")},
      {"a field given twice in one record keeps the later text",
       Package(kInfo + "<S><A>1</A><B>2</B><A>3</A></S><S><A>4</A><B>5</B><A>6</A></S>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]2\nA=3|B=2|\nA=6|B=5|\n", kPacketEncodingGbk,
       Package(kInfoOut + "<S><A>3</A><B>2</B></S><S><A>6</A><B>5</B></S>")},
      {"entities and character references, in a GBK document",
       Package(kInfo + "<S><A>&lt;&gt;&amp;&apos;&quot;</A><B>&#65;&#x4e2d;&#x1F600;</B>"
                       "<C>&am;&ampx&ap;&g;&lt &qu;&#;&#x;&#12a;&#xg;&;</C><D>a & b</D>"
                       "<E>&#1;x</E></S>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=<>&'\"|B=A\xE4\xB8\xAD\xF0\x9F\x98\x80|"
       "C=&am;&ampx&ap;&g;&lt &qu;&#;&#x;&#12a;&#xg;&;|D=a & b|E=\x01x|\n",
       kPacketEncodingGbk,
       Package(kInfoOut + "<S><A><![CDATA[<>&'\"]]></A><B>A\xE4\xB8\xAD\xF0\x9F\x98\x80</B>"
                          "<C><![CDATA[&am;&ampx&ap;&g;&lt &qu;&#;&#x;&#12a;&#xg;&;]]></C>"
                          "<D><![CDATA[a & b]]></D><E>?x</E></S>")},
      {"CDATA sections, pieces joined, line breaks made LF, blank pieces dropped",
       Package(kInfo + "<S><A> a <![CDATA[<b>]]>  <![CDATA[]]> c </A><B>1\r\n2\r3\n4</B>"
                       "<C><![CDATA[x\r\ny\rz]]></C><D>   </D><E><![CDATA[  ]]></E>"
                       "<F><![CDATA[a]]]]><![CDATA[>b]]></F><G>\r\n</G></S>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA= a <b> c |B=1\n2\n3\n4|C=x\ny\nz|D=|E=  |F=a]]>b|"
       "G=|\n",
       kPacketEncodingGbk,
       Package(kInfoOut + "<S><A><![CDATA[ a <b> c ]]></A><B><![CDATA[1\n2\n3\n4]]></B>"
                          "<C><![CDATA[x\ny\nz]]></C><D></D><E><![CDATA[  ]]></E>"
                          "<F><![CDATA[a]]]]><![CDATA[>b]]></F><G></G></S>")},
      {"attributes, blanks around the root and the byte-order mark",
       "\xEF\xBB\xBF" + kGbkDecl +
           "\r\n<ZRTSDKPGK a='1'>\n <INFO x=\"y\"><FUNNAM c=\"\">F</FUNNAM>"
           "<DATTYP>2</DATTYP></INFO>\n\t<S k='v' l = \"x>y\"><A z='1'/><B q=\"'\">2</B></S>\n"
           "<T u='1'/></ZRTSDKPGK >\r\n",
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=|B=2|\n[T]0\n", kPacketEncodingGbk,
       Package(kInfoOut + "<S><A></A><B>2</B></S>")},
      {"comments and processing instructions (the tree reader)",
       Package("<!-- first -->" + kInfo +
               "<?pi x?><S><A>1<!-- c -->2</A><!-- d --><B>3</B>"
               "</S>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=12|B=3|\n", kPacketEncodingGbk,
       Package(kInfoOut + "<S><A>12</A><B>3</B></S>")},
      {"a DOCTYPE (the tree reader)",
       kGbkDecl + "<!DOCTYPE x><ZRTSDKPGK>" + kInfo + "<S><A>1</A></S></ZRTSDKPGK>",
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=1|\n", kPacketEncodingGbk,
       Package(kInfoOut + "<S><A>1</A></S>")},
      {"names in GBK, sections the response leaves out",
       Package(kInfo + "<" + name + "><N" + name + ">" + bank + "</N" + name + "></" + name +
               "><_X_><A>1</A></_X_>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[_X_]1\nA=1|\n[" + name + "]1\nN" + name + "=" + bank + "|\n",
       kPacketEncodingGbk,
       Package(kInfoOut + "<_X_><A>1</A></_X_><" + name + "><N" + name + ">" + bank + "</N" + name +
               "></" + name + ">")},
      {"UTF-8: names and values into GBK and back",
       Package("<INFO><FUNNAM>" + Utf8(u8"代发") + "</FUNNAM><DATTYP>2</DATTYP></INFO><S><A>" +
                   Utf8(u8"银行 ;A") + "</A><N" + Utf8(u8"名称") + ">x</N" + Utf8(u8"名称") +
                   "><R>&#38134;&amp;</R><C><![CDATA[" + Utf8(u8"工资") + "]]></C></S>",
               kUtf8Decl),
       "[INFO]1\nDATTYP=2|FUNNAM=" + Gbk(u8"代发") + "|\n[S]1\nA=" + Gbk(u8"银行 ;A") +
           "|C=" + Gbk(u8"工资") + "|N" + name + "=x|R=" + Gbk(u8"银&") + "|\n",
       kPacketEncodingUtf8,
       Package("<INFO><DATTYP>2</DATTYP><FUNNAM>" + Utf8(u8"代发") + "</FUNNAM></INFO><S><A>" +
                   Utf8(u8"银行 ;A") + "</A><C>" + Utf8(u8"工资") + "</C><N" + Utf8(u8"名称") +
                   ">x</N" + Utf8(u8"名称") + "><R><![CDATA[" + Utf8(u8"银&") + "]]></R></S>",
               kUtf8Decl)},
      {"UTF-8 without a declared encoding; characters GBK lacks become ? (two for one beyond "
       "U+FFFF)",
       Package(kInfo + "<S><A>" + Utf8(u8"a€ä😀b") + "</A></S>", "<?xml version=\"1.0\"?>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=a" + Gbk(u8"€") + "???b|\n", kPacketEncodingUtf8,
       Package(kInfoOut + "<S><A>a" + Utf8(u8"€") + "???b</A></S>", kUtf8Decl)},
      {"UTF-8 with broken sequences: one ? for each",
       Package(kInfo + "<S><A>a\xFF" + Utf8(u8"银") + "\xE4\xB8</A><B>\xC3</B></S>", kUtf8Decl),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=a?" + Gbk(u8"银") + "?|B=?|\n", kPacketEncodingUtf8,
       Package(kInfoOut + "<S><A>a?" + Utf8(u8"银") + "?</A><B>?</B></S>", kUtf8Decl)},
      {"BIG5 on a simplified system: GBK in the packet, BIG5 back",
       Package(kInfo + "<S><A>" + Big5(u8"銀行") + "</A></S>", kBig5Decl),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=" + bank + "|\n", kPacketEncodingBig5,
       Package(kInfoOut + "<S><A>" + Big5(u8"銀行") + "</A></S>", kBig5Decl)},
      {"GBK on a traditional system: BIG5 in the packet, GBK back",
       Package(kInfo + "<S><A>" + bank + "</A></S>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=" + Big5(u8"銀行") + "|\n", kPacketEncodingGbk,
       Package(kInfoOut + "<S><A>" + bank + "</A></S>"), "", &kTraditional},
      {"text after the root element is let pass (the tree reader)", Package(kInfo) + "x",
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n", kPacketEncodingGbk, Package(kInfoOut)},
      {"a broken GBK character and a control byte are cleaned in the response",
       Package(kInfo + "<S><A>a\x81</A><B>\xC4</B><C>x\x81\x30y</C></S>"),
       "[INFO]1\nDATTYP=2|FUNNAM=F|\n[S]1\nA=a\x81|B=\xC4|C=x\x81\x30y|\n", kPacketEncodingGbk,
       Package(kInfoOut + "<S><A>a?</A><B>?</B><C>x?0y</C></S>")},
      {"layout 0: INFO's fields, SUMMARY as a record text, DETAIL as a table text",
       Package("<INFO><FUNNAM>F</FUNNAM><DATTYP>0</DATTYP></INFO><SUMMARY><T>9</T><U>a b</U>"
               "</SUMMARY><DETAIL><A>1</A><B>" +
               bank + "</B></DETAIL><DETAIL><A>2</A></DETAIL>"),
       "[DETAIL]2\nA=1|B=" + bank +
           "|\nA=2|\n[INFO]1\nDATTYP=0|FUNNAM=F|\n[SUMMARY]1\nT=9|U=a b|\n",
       kPacketEncodingGbk,
       kGbkDecl +
           "<RESPONSE><INFO><DATTYP>0</DATTYP><FUNNAM>F</FUNNAM></INFO>"
           "<SUMMARY>T=9 ;U=a b</SUMMARY><DETAIL><![CDATA[A=1 ;B=" +
           bank + "\r\nA=2\r\n]]></DETAIL></RESPONSE>"},
      {"layout 1: RECORD elements, in UTF-8 a GBK response",
       Package("<INFO><FUNNAM>F</FUNNAM><DATTYP>1</DATTYP></INFO><SUMMARY><T>&lt;</T></SUMMARY>"
               "<DETAIL><A>1</A></DETAIL><DETAIL><B>" +
                   Utf8(u8"银行") + "</B></DETAIL>",
               kUtf8Decl),
       "[DETAIL]2\nA=1|\nB=" + bank + "|\n[INFO]1\nDATTYP=1|FUNNAM=F|\n[SUMMARY]1\nT=<|\n",
       kPacketEncodingUtf8,
       kGbkDecl +
           "<RESPONSE><INFO><DATTYP>1</DATTYP><FUNNAM>F</FUNNAM></INFO>"
           "<SUMMARY><T><![CDATA[<]]></T></SUMMARY><DETAIL><RECORD><A>1</A></RECORD>"
           "<RECORD><B>" +
           bank + "</B></RECORD></DETAIL></RESPONSE>"},
      {"a long value and many records",
       Package(kInfo +
               [] {
                 std::string records;
                 for (int i = 0; i < 40; ++i) {
                   records += "<D><V>" + std::string(100 + i, 'x') + "</V><I>" + std::to_string(i) +
                              "</I></D>";
                 }
                 return records;
               }()),
       [] {
         std::string dump = "[D]40\n";
         for (int i = 0; i < 40; ++i) {
           dump += "I=" + std::to_string(i) + "|V=" + std::string(100 + i, 'x') + "|\n";
         }
         return dump + "[INFO]1\nDATTYP=2|FUNNAM=F|\n";
       }(),
       kPacketEncodingGbk,
       Package(kInfoOut +
               [] {
                 std::string records;
                 for (int i = 0; i < 40; ++i) {
                   records += "<D><I>" + std::to_string(i) + "</I><V>" + std::string(100 + i, 'x') +
                              "</V></D>";
                 }
                 return records;
               }())},
  };
  // The rows share no state: each call has its own packet and its own scope of settings.
  for (const Row& row : rows) Check(row);
}

// Two families of refusal. SDK0037 means the text is not XML the parser accepts, and the parser's
// description follows the colon. SDK0036 means the XML was read but is no valid packet, with the
// specific code in parentheses, or nothing there when the nesting is wrong. Check also confirms
// for each row that the old packet and the encoding of -1 were left alone.
TEST(RequestResponseGolden, RefusedRequests) {
  // Builds 64 nested elements, L0 to L63. Inside the root, L0 stands as a section and L1 as a
  // field, so L2 is already an element within a field, and the expected error is the one for wrong
  // structure.
  std::string deep;
  for (int i = 0; i < 64; ++i) deep += "<L" + std::to_string(i) + ">";
  // Closes from the innermost outwards. In any other order the tags would not match, and the row
  // would get the SDK0037 mismatch instead of the structure error it is meant to reach.
  for (int i = 63; i >= 0; --i) deep += "</L" + std::to_string(i) + ">";
  // Neighbouring rows separate similar cases. A stray "<" after the root is a syntax error, though
  // a plain "x" there is let pass in the other table. The empty text and a declaration with no
  // root give the same description. The UTF-16 declaration has no version, yet it is the encoding
  // that is reported. The NUL byte is added through a std::string of length 1, because a literal
  // "\0" taken as a C string would be empty and the row would test an ordinary value.
  const Row rows[] = {
      {"mismatched tags", Package(kInfo + "<S><A>1</B></S>"), "", 0, "",
       "SDK0037:Start-end tags mismatch"},
      {"an unclosed element", kGbkDecl + "<ZRTSDKPGK>" + kInfo, "", 0, "",
       "SDK0037:Start-end tags mismatch"},
      {"an unterminated CDATA section", Package(kInfo + "<S><A><![CDATA[x</A></S>"), "", 0, "",
       "SDK0037:Error parsing CDATA section"},
      {"a stray < at the end", Package(kInfo) + "<", "", 0, "",
       "SDK0037:Could not determine tag type"},
      {"attributes without a blank between", Package(kInfo + "<S a='1'b='2'/>"), "", 0, "",
       "SDK0037:Error parsing element attribute"},
      {"a bad comment", Package(kInfo + "<!- x -->"), "", 0, "", "SDK0037:Error parsing comment"},
      {"the empty text", "", "", 0, "", "SDK0037:No document element found"},
      {"no root element", kGbkDecl, "", 0, "", "SDK0037:No document element found"},
      {"an encoding no packet has", Package(kInfo, "<?xml encoding=\"UTF-16\"?>"), "", 0, "",
       "SDK0036 (SDK0180  ;UTF-16)"},
      {"Latin-1", Package(kInfo, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"), "", 0, "",
       "SDK0036 (SDK0180  ;ISO-8859-1)"},
      {"another root", kGbkDecl + "<ROOT>" + kInfo + "</ROOT>", "", 0, "", "SDK0036 (SDK0181)"},
      {"no declaration", "<ZRTSDKPGK>" + kInfo + "</ZRTSDKPGK>", "", 0, "", "SDK0036 (SDK0182)"},
      {"no INFO", Package("<S><A>1</A></S>"), "", 0, "", "SDK0036 (SDK0184)"},
      {"a blank FUNNAM", Package("<INFO><FUNNAM> </FUNNAM><DATTYP>2</DATTYP></INFO>"), "", 0, "",
       "SDK0036 (SDK0147)"},
      {"a wrong DATTYP", Package("<INFO><FUNNAM>F</FUNNAM><DATTYP>3</DATTYP></INFO>"), "", 0, "",
       "SDK0036 (SDK0038)"},
      {"text in a section", Package(kInfo + "<S>x<A>1</A></S>"), "", 0, "", "SDK0036 ()"},
      {"an element in a field", Package(kInfo + "<S><A><B/></A></S>"), "", 0, "", "SDK0036 ()"},
      {"deep nesting", Package(kInfo + deep), "", 0, "", "SDK0036 ()"},
      {"a NUL byte in a value", Package(kInfo + "<S><A>1" + std::string(1, '\0') + "</A></S>"), "",
       0, "", "SDK0037:Start-end tags mismatch"},
  };
  for (const Row& row : rows) Check(row);
}

}  // namespace
