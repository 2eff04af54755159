// The streaming request reader against the tree reader on the same bytes: what it takes it must
// read to the same packet and encoding, and what it leaves must be left whole.
#include "framework/packets/request_stream_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/packets/request_packet_reader.h"
#include "framework/packets/request_tree_reader.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"

namespace {

// GBK matches the code page the tests install. Package puts this in front by default; cases with
// another root, a DOCTYPE or a missing end tag add it by hand, because Package would wrap them in
// a complete root element.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
// An INFO section that the streaming reader accepts. A missing INFO, a blank FUNNAM or a DATTYP of
// 3 is enough to make it leave a text, so the other cases carry this one; otherwise they could be
// left for the wrong reason.
const std::string kInfo = "<INFO><FUNNAM>F</FUNNAM><DATTYP>2</DATTYP></INFO>";

// Nothing is put between decl and the root element, so a case that wants white space or a byte
// order mark there has to build its text itself.
std::string Package(const std::string& sections, const std::string& decl = kDecl) {
  return decl + "<ZRTSDKPGK>" + sections + "</ZRTSDKPGK>";
}

struct Case {
  const char* what;
  // A std::string and not a C string, because one case holds a NUL byte inside a value and must
  // reach the readers at its full length.
  std::string text;
  bool taken;  // whether the streaming reader reads it itself
};

// Each test holds these in a ScopedTextSettings that must outlive its loop, so that both readers
// work under the same code page and language.
platform::TextSettings SimplifiedChinese() {
  platform::TextSettings settings;
  settings.ansi_code_page = platform::kCodePageGbk;
  settings.system_language_id = platform::kLangIdChineseSimplified;
  return settings;
}

// Runs both readers on one text. The tree reader's result serves as the expected value, so a case
// states only whether the text is taken, never what packet it gives. For a text that is left,
// nothing is asked of the tree reader's verdict.
void ExpectSameAsTree(const Case& c) {
  // All cases fail at the same few lines below, so the case name is what tells them apart.
  SCOPED_TRACE(c.what);
  QVIniPlus packet;
  // No reader result may be mistaken for this start value: the check after a refusal relies on it
  // to show that encoding was not written.
  int encoding = -1;
  const bool taken = ReadUsualRequest(c.text, packet, encoding);
  // The checks below follow the actual result and not c.taken, so a case with the wrong
  // expectation still gets the comparison that fits what the reader did.
  EXPECT_EQ(taken, c.taken);
  QVIniPlus reference;
  int referenceEncoding = -1;
  QVString error;
  const bool read = ReadRequestTree(c.text, reference, referenceEncoding, error);
  if (!taken) {
    // Matters most for texts refused late: in "text after the root" the whole INFO section has
    // gone by before the stray x, yet none of it may remain in packet.
    EXPECT_TRUE(packet.empty());
    EXPECT_EQ(encoding, -1);
    return;
  }
  // A fatal failure returns from this helper only, so the calling loop still goes on to the next
  // case.
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(packet, reference);
  EXPECT_EQ(encoding, referenceEncoding);
}

TEST(RequestStreamReader, ReadsTheUsualFormsAsTheTreeReaderDoes) {
  platform::ScopedTextSettings settings(SimplifiedChinese());
  const std::string gbk = platform::Cp936(u8"代发工资");
  // A u8 literal has its own character type, so it needs the cast to become a std::string of the
  // same bytes.
  const std::string utf8 = reinterpret_cast<const char*>(u8"代发工资");
  const std::string big5 = platform::Cp950(u8"銀行");
  // Taken texts come first, then those left. Some sit right at a limit: &#x110000; is one past the
  // last code point, and \xE4\xB8 is a three-byte UTF-8 character without its third byte. One
  // taken text starts with a UTF-8 byte order mark although it declares GBK.
  const Case cases[] = {
      {"sections and fields",
       Package(kInfo + "<DETAIL><B>1</B><A>2</A></DETAIL><DETAIL><B>3</B></DETAIL><E/><D></D>"),
       true},
      {"white space between elements and around the root",
       "\xEF\xBB\xBF" + kDecl + "\r\n<ZRTSDKPGK>\n  " + kInfo + "\n\t<S>\r\n <A>1</A>\n</S>\n" +
           "</ZRTSDKPGK >\r\n",
       true},
      {"attributes in both quotes, empty elements with attributes",
       Package("<INFO a='1' b = \"x>y\"><FUNNAM c=\"\">F</FUNNAM><DATTYP>2</DATTYP></INFO>"
               "<S k='v'/><T><A z='1'/></T>"),
       true},
      {"entities, character references and references kept as they stand",
       Package(kInfo + "<S><A>&lt;&gt;&amp;&apos;&quot;</A><B>&#65;&#x4e2d;&#x1F600;&#xAb;</B>"
                       "<C>&am;&ampx&ap;&g;&lt &qu;&#;&#x;&#12a;&#xg;&;&&amp;</C><D>a & b</D></S>"),
       true},
      {"line breaks in text and CDATA",
       Package(kInfo + "<S><A>1\r\n2\r3\n4\r\r\n</A><B><![CDATA[x\r\ny\rz]]></B></S>"), true},
      {"text and CDATA pieces joined, white-space pieces dropped",
       Package(kInfo + "<S><A> a <![CDATA[<b>]]>  <![CDATA[]]> c </A><B>  </B><C><![CDATA[ ]]>"
                       "</C><D>\r\n</D></S>"),
       true},
      {"a field given twice takes the later text",
       Package(kInfo + "<S><A>1</A><B>2</B><A>3</A></S>"), true},
      {"code-page bytes in names and values",
       Package(kInfo + "<S><N" + gbk + ">" + gbk + "</N" + gbk + "></S>"), true},
      {"UTF-8, single quotes, more attributes",
       Package(kInfo + "<S><A>" +
                   platform::ConvertText(gbk, platform::kCodePageGbk, platform::kCodePageUtf8) +
                   "</A></S>",
               "<?xml version='1.0' encoding='utf-8' standalone='yes'?>"),
       true},
      {"UTF-8 values before, beside and after names to convert, decoded and broken ones",
       Package(kInfo + "<S><A>" + utf8 + "</A></S><S><N" + utf8 + ">" + utf8 + "</N" + utf8 +
                   "><B>" + utf8 + "&amp;" + utf8 + "</B><B>x" + utf8 + "</B></S><T" + utf8 +
                   "><C>" + utf8 + "\xE4\xB8</C></T" + utf8 + "><T" + utf8 + "><D>" + utf8 +
                   "</D></T" + utf8 + ">",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
       true},
      {"BIG5 values before and beside names to convert",
       Package(kInfo + "<S><A>" + big5 + "</A></S><S><N" + big5 + ">" + big5 + "</N" + big5 +
                   "><B>" + big5 + "</B></S>",
               "<?xml version=\"1.0\" encoding=\"BIG5\"?>"),
       true},
      {"no encoding, empty declaration", Package(kInfo, "<?xml?>"), true},
      {"BIG5 declared", Package(kInfo, "<?xml version=\"1.0\" encoding=\" big5 \"?>"), true},

      // Left to the tree reader.
      {"a comment", Package(kInfo + "<!-- c -->"), false},
      {"a comment in a field", Package(kInfo + "<S><A>1<!-- c -->2</A></S>"), false},
      {"a processing instruction", Package(kInfo + "<?pi x?>"), false},
      {"a DOCTYPE", kDecl + "<!DOCTYPE x><ZRTSDKPGK>" + kInfo + "</ZRTSDKPGK>", false},
      {"a NUL byte in a value", Package(kInfo + "<S><A>1" + std::string(1, '\0') + "</A></S>"),
       false},
      {"a reference to U+0000", Package(kInfo + "<S><A>&#0;</A></S>"), false},
      {"a reference beyond U+10FFFF", Package(kInfo + "<S><A>&#x110000;</A></S>"), false},
      {"a declaration pugixml would guess Latin-1 from",
       Package(kInfo, "<?xml version=\"1.0\" xencoding='latin1' encoding=\"GBK\"?>"), false},
      {"an entity in the declaration", Package(kInfo, "<?xml encoding=\"GB&#75;\"?>"), false},
      {"an encoding no packet has", Package(kInfo, "<?xml encoding=\"UTF-16\"?>"), false},
      {"no declaration", "<ZRTSDKPGK>" + kInfo + "</ZRTSDKPGK>", false},
      {"an upper-case declaration", Package(kInfo, "<?XML version=\"1.0\"?>"), false},
      {"text in a section", Package(kInfo + "<S>x<A>1</A></S>"), false},
      {"an element in a field", Package(kInfo + "<S><A><B/></A></S>"), false},
      {"another root", kDecl + "<ROOT>" + kInfo + "</ROOT>", false},
      {"a second root element", Package(kInfo) + "<ZRTSDKPGK/>", false},
      {"text after the root", Package(kInfo) + "x", false},
      {"no INFO", Package("<S><A>1</A></S>"), false},
      {"a blank FUNNAM", Package("<INFO><FUNNAM> </FUNNAM><DATTYP>2</DATTYP></INFO>"), false},
      {"a wrong DATTYP", Package("<INFO><FUNNAM>F</FUNNAM><DATTYP>3</DATTYP></INFO>"), false},
      {"an unclosed element", kDecl + "<ZRTSDKPGK>" + kInfo, false},
      {"mismatched tags", Package(kInfo + "<S><A>1</B></S>"), false},
      {"attributes without a blank between", Package(kInfo + "<S a='1'b='2'/>"), false},
      {"an unterminated CDATA section", Package(kInfo + "<S><A><![CDATA[x</A></S>"), false},
      {"a stray < at the end", Package(kInfo) + "<", false},
      {"the empty text", "", false},
  };
  for (const Case& c : cases) ExpectSameAsTree(c);
}

// What the tree reader says of a text the streaming reader leaves is what ParseRequestXml says.
TEST(RequestStreamReader, LeftTextsKeepTheTreeReadersErrors) {
  platform::ScopedTextSettings settings(SimplifiedChinese());
  // The first text is malformed; the other two are well-formed but lack INFO, and the last also
  // has the wrong root.
  for (const std::string& text :
       {Package(kInfo + "<S><A>1</B></S>"), Package("<S/>"), kDecl + "<ROOT/>"}) {
    QVIniPlus packet;
    int encoding = -1;
    QVString error;
    QVString treeError;
    EXPECT_FALSE(ParseRequestXml(text, packet, encoding, error));
    // Reuses packet and encoding from the failed call above, since only the two messages are
    // compared.
    EXPECT_FALSE(ReadRequestTree(text, packet, encoding, treeError));
    EXPECT_EQ(error, treeError);
    // Without this, two empty messages would count as agreement.
    EXPECT_FALSE(error.empty());
  }
}

// The names a section's records had in one request are expected in the next one read on the same
// thread: requests whose records name other fields, in another order, a field twice, or the same
// bytes in another encoding (a UTF-8 name converted to GBK), one after another, each read as the
// tree reader reads it.
TEST(RequestStreamReader, EachRequestReadWhateverTheOneBeforeNamed) {
  platform::ScopedTextSettings settings(SimplifiedChinese());
  // The bytes are E5 90 8D. Read as GBK they are the pair E5 90 and a lone lead byte 8D, since the
  // ">" (3E) after it lies below the trail bytes, which start at 40.
  const std::string name = reinterpret_cast<const char*>(u8"名");
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The order of the rows is part of the test: B,A is followed by A,B, then A,B,C, then A,A,B,
  // then A alone. The last two rows share their name bytes and differ only in the declared
  // encoding, so they must stay neighbours.
  const Case cases[] = {
      {"two fields", Package(kInfo + "<D><B>1</B><A>2</A></D><D><B>3</B><A>4</A></D>"), true},
      {"the same again", Package(kInfo + "<D><B>1</B><A>2</A></D><D><B>3</B><A>4</A></D>"), true},
      {"another order", Package(kInfo + "<D><A>2</A><B>1</B></D>"), true},
      {"a field more", Package(kInfo + "<D><A>2</A><B>1</B><C>0</C></D>"), true},
      {"a field twice", Package(kInfo + "<D><A>2</A><A>5</A><B>1</B></D>"), true},
      {"a field fewer", Package(kInfo + "<D><A>2</A></D><D><A>3</A></D>"), true},
      {"GBK bytes", Package(kInfo + "<D><" + name + ">1</" + name + "></D>"), true},
      {"UTF-8 name", Package(kInfo + "<D><" + name + ">1</" + name + "></D>", utf8), true},
  };
  for (const Case& c : cases) ExpectSameAsTree(c);
}

}  // namespace
