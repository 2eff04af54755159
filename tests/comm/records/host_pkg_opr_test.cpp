// The fixed-width package: a request built byte for byte, a reply parsed, the field types both
// ways, and every failure with its message id, leaving the package as it was.
#include "comm/records/host_pkg_opr.h"

#include <gtest/gtest.h>

#include <string>

#include "package_fixtures.h"
#include "support/hex_bytes.h"
#include "support/thrown_text.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

using comm_test::Blanks;
using comm_test::Definitions;
using comm_test::Message;
using comm_test::ThrownText;

// In order: interface id, user, time, application name and version. Only the header of a built
// package depends on them; the field tests below just need some valid header.
const RequestHeader kLoginHeader{"NTUSRLGN", "U0001", "20240102030405", "QvSdk", "1.0.0"};

TEST(HostPkgOprTest, BuildsTheGoldenRequest) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  CHostPkgOpr request(kLoginHeader, definitions);
  // Set out of name order: the directory sorts them.
  request.SetFieldValue("NTUSRLGNZ", "USRNAM", "alice", 0);
  request.SetFieldValue("NTUSRLGNZ", "LGNPWD", "abc", 0);
  request.SetFieldValue("ACCOUNTS", "ACC", "42", 0);
  // Index 1 equals the number of ACCOUNTS records so far, so this appends a second record instead
  // of changing the first.
  request.SetFieldValue("ACCOUNTS", "ACC", "7", 1);
  EXPECT_EQ(request.Build(), comm_test::LoginPackage());
}

TEST(HostPkgOprTest, HeaderNamesTheKindOfApplication) {
  // No field definitions are needed, since a package without records is its header alone: 205
  // bytes with the directory count "00" at the end.
  const IniFieldDefinitionTable definitions = Definitions("");
  const struct {
    const char* name;
    char kind;
  } cases[] = {{"QvSdk", 'D'}, {"QuayView", 'C'}, {"Other", 'U'}, {"qvsdk", 'U'}};
  for (const auto& c : cases) {
    CHostPkgOpr request(RequestHeader{"X", "", "", c.name, "2.5"}, definitions);
    const std::string package = request.Build();
    // Fatal on purpose: the fixed positions read below exist only in a package of full length.
    ASSERT_EQ(package.size(), 205u);
    EXPECT_EQ(package[202], c.kind) << c.name;
    EXPECT_EQ(package.substr(184, 18), comm_test::Field(std::string(c.name) + "2.5", 18));
    // Bytes 173 to 180 carry the length of the whole package as eight digits, here 205.
    EXPECT_EQ(package.substr(173, 8), "00000205");
    EXPECT_EQ(package.substr(203), "00");
  }
}

// Each text is cut to its width, so the byte behind it keeps its place: 43 bytes of id before the
// 'N', 26 of user before the time's first digit '2'. Name and version share 18 bytes: "QuayView"
// takes 8, which leaves 10 of the 13 version digits before the kind 'C'.
TEST(HostPkgOprTest, LongHeaderTextsAreCutToTheirPlaces) {
  const IniFieldDefinitionTable definitions = Definitions("");
  CHostPkgOpr request(RequestHeader{std::string(50, 'I'), std::string(30, 'U'), "20240102030405",
                                    "QuayView", "1234567890123"},
                      definitions);
  const std::string package = request.Build();
  EXPECT_EQ(package.substr(10, 44), std::string(43, 'I') + "N");
  EXPECT_EQ(package.substr(76, 27), std::string(26, 'U') + "2");
  EXPECT_EQ(package.substr(184, 19), "QuayView1234567890C");
}

TEST(HostPkgOprTest, ParsesTheGoldenReply) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  const CHostPkgOpr reply(comm_test::LoginPackage("SUC0000", 'Y'), definitions);
  // The success code SUC0000 is reported as an empty string, so an empty error code means that the
  // host accepted the request.
  EXPECT_EQ(reply.GetErrorCode(), "");
  EXPECT_EQ(reply.CheckError(""), 0);
  EXPECT_EQ(reply.HeaderFlag(), "Y");
  EXPECT_EQ(reply.InterfaceNames(), (std::vector<std::string>{"ACCOUNTS", "NTUSRLGNZ"}));
  EXPECT_EQ(reply.RecordCount("ACCOUNTS"), 2);
  EXPECT_EQ(reply.RecordCount("OTHER"), 0);
  EXPECT_EQ(reply.GetFieldValue("ACCOUNTS", "ACC", 1, false), "7");
  // The last argument asks for the stored bytes: true gives the whole six-byte field, false the
  // value without its leading zeros.
  EXPECT_EQ(reply.GetFieldValue("ACCOUNTS", "ACC", 1, true), "000007");
  // The mark byte put before a password stays in the value on reading. The literal is split
  // because a, b and c are hex digits and would otherwise be taken into the escape.
  EXPECT_EQ(reply.GetFieldValue("NTUSRLGNZ", "LGNPWD", 0, false),
            "\x0C"
            "abc");

  CHostPkgOpr::FieldMap values;
  reply.GetRecordAsMap(values, "NTUSRLGNZ", 0, true);
  // With encoding asked for, the map holds the field's full width in Base64, so the trailing
  // blanks of "alice   " are kept rather than trimmed.
  EXPECT_EQ(values.at("USRNAM"), Base64::Encode("alice   "));
}

// Parsing succeeds even when the host refused the request, so a caller has to call CheckError to
// notice it. An empty argument raises the reply's own text; any other argument is raised in its
// place.
TEST(HostPkgOprTest, AReplyWithAnErrorCodeIsParsedAndRaisesOnlyWhenChecked) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  const CHostPkgOpr reply(comm_test::RefusedReply(), definitions);
  EXPECT_EQ(reply.GetErrorCode(), "ERR0001");
  EXPECT_EQ(reply.RecordCount("$ERRORMSG$"), 1);
  EXPECT_EQ(ThrownText([&] { reply.CheckError(""); }), "host says no");
  EXPECT_EQ(ThrownText([&] { reply.CheckError("local text"); }), "local text");
}

struct ReplyCase {
  const char* name;
  std::string package;
  std::string message;
};

TEST(HostPkgOprTest, DamagedRepliesAreRefused) {
  const std::string header = comm_test::Header("X", "SUC0000", "00000000");
  // The header text is 203 bytes and the two-digit directory count completes the 205. A directory
  // entry takes 20 bytes: 10 for the name, 4 for the record count, 6 for the record length. "02"
  // with a single entry is therefore cut short, and so are two records of 6 bytes with only 6
  // bytes of body.
  const ReplyCase cases[] = {
      {"shorter than 205 bytes", header + "0", Message("QVCM141 CHostPkgOpr: SNA 包头数据不足")},
      {"directory cut short", header + "02" + "ACCOUNTS  0001000006",
       Message("QVCM142 CHostPkgOpr: SNA 接口定义数据不足")},
      {"records cut short", header + "01" + "ACCOUNTS  0002000006" + "000042",
       Message("QVCM143 CHostPkgOpr: SNA接口(ACCOUNTS)数据不足")},
      // 4295 * 999999 wraps to 28409 in 32 bits, which the body would hold.
      {"count times length beyond 32 bits",
       header + "01" + "ACCOUNTS  4295999999" + std::string(30000, '0'),
       Message("QVCM143 CHostPkgOpr: SNA接口(ACCOUNTS)数据不足")},
      {"negative record count", header + "01" + "ACCOUNTS  -001000006" + "000042",
       Message("QVCM143 CHostPkgOpr: SNA接口(ACCOUNTS)数据不足")},
      {"negative record length", header + "01" + "ACCOUNTS  0001-00006" + "000042",
       Message("QVCM143 CHostPkgOpr: SNA接口(ACCOUNTS)数据不足")},
  };
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  for (const ReplyCase& c : cases) {
    // The constructor does the parsing, so a damaged reply throws there and no object with partly
    // checked lengths comes into being.
    EXPECT_EQ(ThrownText([&] { CHostPkgOpr(c.package, definitions); }), c.message) << c.name;
  }
}

TEST(HostPkgOprTest, DirectoryEntriesWithABlankNameAreSkipped) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  // The blank entry also announces one record of 6 bytes, but the body holds only one such record
  // in all. ACCOUNTS can read 42 only because a skipped entry takes no bytes from the body.
  const CHostPkgOpr reply(comm_test::Header("X", "SUC0000", "00000000") + "02" + Blanks(10) +
                              "0001000006" + "ACCOUNTS  0001000006" + "000042",
                          definitions);
  EXPECT_EQ(reply.InterfaceNames(), std::vector<std::string>{"ACCOUNTS"});
  EXPECT_EQ(reply.GetFieldValue("ACCOUNTS", "ACC", 0, false), "42");
}

// Field values into a record of the interface T (16 bytes), read back raw.
struct SetCase {
  // Written as offset & length, then a type letter and a pad character; for the type F the last
  // place is the number of decimals.
  const char* definition;
  std::string value;
  std::string field;  // the field's bytes afterwards
};

TEST(HostPkgOprTest, FieldTypesPrepareValues) {
  // The type decides alignment and fill. M stores hundredths in zoned form, with the sign in the
  // last digit: -12.3 becomes 1230, and its final 0 turns into '}' for minus, while 1,234.5 loses
  // its comma and becomes 123450. A value that is too long keeps its first characters even when
  // aligned right: "abcdef" in three bytes gives "abc".
  const SetCase cases[] = {
      {"0&5N", "42", "00042"},
      {"0&5n", "42", "00042"},
      {"0&8D", "2024", "00002024"},
      {"0&6F2", "12345", "012345"},
      {"0&10l", "ABCDEFGHIJKL", "ABCDEFGHIJ"},
      {"0&5l*", "AB", "AB***"},
      {"0&5L", "AB", "AB   "},
      {"0&6r", "ab", "    ab"},
      {"0&6R#", "ab", "####ab"},
      {"0&3r", "abcdef", "abc"},
      {"0&6*#", "ab", "ab    "},
      {"0&6C", "\xB0\xA1", "\x0E\xB0\xA1\x0F  "},
      {"0&6c",
       "a\xB0\xA1"
       "b",
       "a\x0E\xB0\xA1\x0F"
       "b"},
      {"0&15M", "-12.3", "00000000000123}"},
      {"0&15m", "1,234.5", "000000000123450"},
  };
  for (const SetCase& c : cases) {
    const IniFieldDefinitionTable definitions =
        Definitions(std::string("[T]\nPkgLen=16\nF=") + c.definition + "\n");
    // A new package for each case starts from a blank record, so bytes that a value does not cover
    // read as blanks and not as leftovers.
    CHostPkgOpr request(kLoginHeader, definitions);
    request.SetFieldValue("T", "F", c.value, 0);
    // Compared in hex so that shift bytes and double-byte text stay readable when a case fails.
    EXPECT_EQ(comm_test::ToHex(request.GetFieldValue("T", "F", 0, true)), comm_test::ToHex(c.field))
        << c.definition << " " << c.value;
  }
}

// Both definitions are plain "0&10", so the mark comes from the field names LGNPWD and NEWPWD, not
// from a type. It uses one byte of the width: 1 mark, 3 letters and 6 blanks make 10.
TEST(HostPkgOprTest, PasswordsGetTheirMarkByte) {
  const IniFieldDefinitionTable definitions =
      Definitions("[T]\nPkgLen=10\nLGNPWD=0&10\n[U]\nPkgLen=10\nNEWPWD=0&10\n");
  CHostPkgOpr request(kLoginHeader, definitions);
  request.SetFieldValue("T", "LGNPWD", "abc", 0);
  request.SetFieldValue("U", "NEWPWD", "abc", 0);
  EXPECT_EQ(request.GetFieldValue("T", "LGNPWD", 0, true),
            "\x0C"
            "abc      ");
  EXPECT_EQ(request.GetFieldValue("U", "NEWPWD", 0, true),
            "\x0C"
            "abc      ");
}

TEST(HostPkgOprTest, ABlankPadLeavesUncoveredBytesAsTheyWere) {
  // F and R cover the same six bytes, so one field shows what the other left behind. "xy" replaces
  // only the first two bytes of "abcdef", and "z", aligned right, only the last. A shorter value
  // therefore does not erase a longer one unless the pad is something other than a blank.
  const IniFieldDefinitionTable definitions = Definitions("[T]\nPkgLen=6\nF=0&6L\nR=0&6r\n");
  CHostPkgOpr request(kLoginHeader, definitions);
  request.SetFieldValue("T", "F", "abcdef", 0);
  request.SetFieldValue("T", "F", "xy", 0);
  EXPECT_EQ(request.GetFieldValue("T", "F", 0, true), "xycdef");
  request.SetFieldValue("T", "R", "z", 0);
  EXPECT_EQ(request.GetFieldValue("T", "F", 0, true), "xycdez");
}

TEST(HostPkgOprTest, AccountNumbersAfterTheMark21CarryTheInfix10) {
  const IniFieldDefinitionTable definitions = Definitions("[T]\nPkgLen=15\nKIND=0&2\nACC=2&13*\n");
  CHostPkgOpr marked(kLoginHeader, definitions);
  // KIND is set first so that its mark is already in the record when ACC is written. The infix
  // goes in after the eighth digit: 12345678 + 10 + 901. Reading takes it out again, so callers
  // see the 11 digits they set.
  marked.SetFieldValue("T", "KIND", "21", 0);
  marked.SetFieldValue("T", "ACC", "12345678901", 0);
  EXPECT_EQ(marked.GetFieldValue("T", "ACC", 0, true), "1234567810901");
  EXPECT_EQ(marked.GetFieldValue("T", "ACC", 0, false), "12345678901");

  CHostPkgOpr unmarked(kLoginHeader, definitions);
  unmarked.SetFieldValue("T", "KIND", "22", 0);
  unmarked.SetFieldValue("T", "ACC", "12345678901", 0);
  EXPECT_EQ(unmarked.GetFieldValue("T", "ACC", 0, true), "12345678901  ");
  // Under the mark 22 the digits 10 in the same place belong to the number and must survive
  // reading.
  unmarked.SetFieldValue("T", "ACC", "1234567810901", 0);
  EXPECT_EQ(unmarked.GetFieldValue("T", "ACC", 0, false), "1234567810901");
}

// Record bytes (16, written through the field RAW) read back by the field F.
struct ReadCase {
  const char* definition;
  std::string bytes;
  std::string value;
};

TEST(HostPkgOprTest, FieldTypesReadValues) {
  // In zoned numbers the last character carries both digit and minus sign: '}' is 0, 'J' is 1 and
  // 'R' is 9. With two decimals "01234}" is -12340 hundredths, or -123.40, and "00001R" is -0.19.
  // For N, D, C and M the capital letter converts the value while the small one returns the stored
  // text. A zero byte ends the text.
  const ReadCase cases[] = {
      {"0&6F2", "01234}", "-123.40"},
      {"0&6F2", "012345", "123.45"},
      {"0&6F2", "00000J", "-0.01"},
      {"0&6F2", "00001R", "-0.19"},
      {"0&6F2", "      ", ""},
      {"0&6F", "000123", "123"},
      {"0&8D", "00000000", ""},
      {"0&8D", "20240131", "20240131"},
      {"0&8d", "00000000", "00000000"},
      {"0&5N", "00042", "42"},
      {"0&5N", "00000", "0"},
      {"0&5n", "00042", "00042"},
      {"0&6C", "\x0E\xB0\xA1\x0F  ", "\xB0\xA1"},
      {"0&6c", "\x0E\xB0\xA1\x0F  ", "\x0E\xB0\xA1\x0F"},
      {"0&6l", "  ab  ", "  ab"},
      {"0&6L", "  ab  ", "ab"},
      {"0&6r", "  ab  ", "ab"},
      {"0&6X", "  ab  ", "ab"},
      {"0&15M", "00000000000123}", "-12.30"},
      {"0&15M", Blanks(15), ""},
      {"0&15m", "00000000000123}", "00000000000123}"},
      {"0&6L", std::string("ab\0cd ", 6), "ab"},
  };
  for (const ReadCase& c : cases) {
    // RAW spans the whole record and F lies on top of it, so bytes written through RAW are read
    // back under F's type. Filling up to 16 keeps the bytes behind each sample blank.
    const IniFieldDefinitionTable definitions =
        Definitions(std::string("[T]\nPkgLen=16\nRAW=0&16\nF=") + c.definition + "\n");
    CHostPkgOpr package(kLoginHeader, definitions);
    package.SetFieldValue("T", "RAW", c.bytes + Blanks(16 - c.bytes.size()), 0);
    EXPECT_EQ(package.GetFieldValue("T", "F", 0, false), c.value) << c.definition << " " << c.bytes;
  }
}

TEST(HostPkgOprTest, AZonedValueShorterThanItsDecimalsIsRefused) {
  // Nine decimals do not fit a six-byte field. Writing still works, and only reading, which has to
  // place the decimal point, refuses the value.
  const IniFieldDefinitionTable definitions = Definitions("[T]\nPkgLen=6\nF=0&6F9\n");
  CHostPkgOpr package(kLoginHeader, definitions);
  package.SetFieldValue("T", "F", "12", 0);
  EXPECT_EQ(ThrownText([&] { package.GetFieldValue("T", "F", 0, false); }),
            Message("返回的F类型数据有误"));
}

// Each entry breaks one rule. OUT ends at 12 + 5 = 17, beyond the 16 bytes of the record, and NEG
// starts before it. AMOUNT ends exactly at 16 and is valid, so only its value can fail. Z has no
// usable length, and U is well defined but never receives data.
constexpr char kErrorDefinitions[] =
    "[T]\nPkgLen=16\nF=0&5N\nLONG=0&5NNNNNNNNNNNNNN\nOUT=12&5\nNEG=-1&5\nBAD=0&5X\nNOAMP=5\n"
    "AMOUNT=5&11M\n"
    "[Z]\nPkgLen=0\nF=0&5\n"
    "[U]\nPkgLen=8\nF=0&5\n";

struct FailureCase {
  const char* interfaceName;
  const char* field;
  // The record number, from 0; with one record present, writing accepts 0 and 1, reading only 0.
  int index;
  std::string message;
};

TEST(HostPkgOprTest, SettingAFieldFailsWithoutChangingThePackage) {
  const FailureCase cases[] = {
      {"NOPE", "F", 0, Message("QVCM150 CHostPkgOpr: SNA无效接口长度 ;NOPE")},
      {"Z", "F", 0, Message("QVCM150 CHostPkgOpr: SNA无效接口长度 ;Z")},
      {"T", "MISSING", 0, Message("QVCM151 CHostPkgOpr: SNA无效字段名 ;MISSING")},
      {"T", "LONG", 0, Message("QVCM152 CHostPkgOpr:SNA字段属性超长 ;0&5NNNNNNNNNNNNNN")},
      {"T", "F", 2, Message("QVCM153 CHostPkgOpr: SNA无效记录号 ;2")},
      {"T", "F", -1, Message("QVCM153 CHostPkgOpr: SNA无效记录号 ;-1")},
      {"T", "OUT", 0, Message("QVCM154 CHostPkgOpr: SNA通讯打包超界 ;T")},
      {"T", "NEG", 0, Message("QVCM154 CHostPkgOpr: SNA通讯打包超界 ;T")},
      {"T", "BAD", 0, Message("QVCM155 CHostPkgOpr: SNA无效对齐方式")},
      {"T", "NOAMP", 0, Message("QVCM156 CHostPkgOpr: SNA字段表定义有误 ;5")},
      {"T", "AMOUNT", 0, "abc is not a valid number"},
  };
  const IniFieldDefinitionTable definitions = Definitions(kErrorDefinitions);
  for (const FailureCase& c : cases) {
    CHostPkgOpr request(kLoginHeader, definitions);
    // One good record comes first, so index 0 exists, 1 would append and 2 is refused. The checks
    // after the failure then prove that its bytes, the record count and the directory are
    // unchanged.
    request.SetFieldValue("T", "F", "1", 0);
    EXPECT_EQ(ThrownText([&] { request.SetFieldValue(c.interfaceName, c.field, "abc", c.index); }),
              c.message)
        << c.field;
    EXPECT_EQ(request.RecordCount("T"), 1) << c.field;
    EXPECT_EQ(request.GetFieldValue("T", "F", 0, true), "00001") << c.field;
    EXPECT_EQ(request.InterfaceNames(), std::vector<std::string>{"T"}) << c.field;
  }
}

TEST(HostPkgOprTest, ReadingAFieldFailsWithItsMessage) {
  const FailureCase cases[] = {
      {"NOPE", "F", 0, Message("QVCM144 CHostPkgOpr: SNA无效接口长度 ;NOPE")},
      {"T", "MISSING", 0, Message("QVCM145 CHostPkgOpr: SNA无效字段名 ;MISSING")},
      {"U", "F", 0, Message("QVCM146 CHostPkgOpr: SNA无该接口的数据 ;U")},
      {"T", "F", 1, Message("QVCM147 CHostPkgOpr:SNA通讯包数据记录不足")},
      {"T", "F", -1, Message("QVCM147 CHostPkgOpr:SNA通讯包数据记录不足")},
      {"T", "LONG", 0, Message("QVCM148 CHostPkgOpr: SNA字段属性超长 ;0&5NNNNNNNNNNNNNN")},
      {"T", "OUT", 0, Message("QVCM149 CHostPkgOpr: SNA取通讯包数据超界")},
      {"T", "NEG", 0, Message("QVCM149 CHostPkgOpr: SNA取通讯包数据超界")},
      {"T", "NOAMP", 0, Message("QVCM156 CHostPkgOpr: SNA字段表定义有误 ;5")},
  };
  const IniFieldDefinitionTable definitions = Definitions(kErrorDefinitions);
  // One package serves all cases, since reading does not change it. BAD is not in this list: an
  // unknown type letter is refused on writing but read as trimmed text.
  CHostPkgOpr package(kLoginHeader, definitions);
  package.SetFieldValue("T", "F", "1", 0);
  for (const FailureCase& c : cases) {
    EXPECT_EQ(ThrownText([&] { package.GetFieldValue(c.interfaceName, c.field, c.index, false); }),
              c.message)
        << c.interfaceName << " " << c.field;
  }
}

TEST(HostPkgOprTest, TheNextRecordIndexAppendsARecord) {
  const IniFieldDefinitionTable definitions = Definitions("[T]\nPkgLen=5\nF=0&5N\n");
  CHostPkgOpr request(kLoginHeader, definitions);
  request.SetFieldValue("T", "F", "1", 0);
  request.SetFieldValue("T", "F", "2", 1);
  EXPECT_TRUE(request.SetFieldValue("T", "F", "3", 2));
  EXPECT_EQ(request.RecordCount("T"), 3);
  // With three records the only index that appends is 3; 4 would leave a gap and is refused.
  EXPECT_EQ(ThrownText([&] { request.SetFieldValue("T", "F", "5", 4); }),
            Message("QVCM153 CHostPkgOpr: SNA无效记录号 ;4"));
  // An index below the count rewrites that record in place, so the count stays 3.
  request.SetFieldValue("T", "F", "9", 1);
  EXPECT_EQ(request.GetFieldValue("T", "F", 1, false), "9");
  EXPECT_EQ(request.RecordCount("T"), 3);
}

TEST(HostPkgOprTest, ARecordFromAMapFailingHalfwayLeavesThePackageAsItWas) {
  const IniFieldDefinitionTable definitions = Definitions("[W]\nPkgLen=20\nA=0&5\nB=5&15M\n");
  CHostPkgOpr request(kLoginHeader, definitions);
  // A is valid and B is not. With no record there before, neither a blank record nor a directory
  // entry for W may remain.
  EXPECT_EQ(ThrownText([&] {
              request.SetRecordFromMap({{"A", "x"}, {"B", "abc"}}, "W", 0, false);
            }),
            "abc is not a valid number");
  EXPECT_EQ(request.RecordCount("W"), 0);
  EXPECT_TRUE(request.InterfaceNames().empty());

  // Now a record exists, and the failing call must not leave its "x" in A. "first" fills the five
  // bytes exactly, so the raw comparison needs no pad.
  request.SetRecordFromMap({{"A", "first"}, {"B", "1"}}, "W", 0, false);
  EXPECT_EQ(ThrownText([&] {
              request.SetRecordFromMap({{"A", "x"}, {"B", "abc"}}, "W", 0, false);
            }),
            "abc is not a valid number");
  EXPECT_EQ(request.GetFieldValue("W", "A", 0, true), "first");
  EXPECT_EQ(request.RecordCount("W"), 1);
}

TEST(HostPkgOprTest, ARecordFromAMapFillsEveryFieldAndDecodesWhenAsked) {
  const IniFieldDefinitionTable definitions = Definitions("[W]\nPkgLen=10\nA=0&5\nB=5&5N\n");
  CHostPkgOpr request(kLoginHeader, definitions);
  // The definitions decide which fields are filled: IGNORED has none and is passed over, and B,
  // missing from the map, is set from an empty value, which the type N turns into zeros.
  request.SetRecordFromMap({{"A", Base64::Encode("ab")}, {"IGNORED", "x"}}, "W", 0, true);
  EXPECT_EQ(request.GetFieldValue("W", "A", 0, true), "ab   ");
  EXPECT_EQ(request.GetFieldValue("W", "B", 0, true), "00000");  // absent: empty value

  CHostPkgOpr::FieldMap values;
  request.GetRecordAsMap(values, "W", 0, false);
  // PkgLen stands in the same section but is the record length, not a field, so it does not appear
  // in the map.
  EXPECT_EQ(values, (CHostPkgOpr::FieldMap{{"A", "ab"}, {"B", "0"}}));
}

TEST(HostPkgOprTest, AHundredInterfacesOutgrowTheDirectoryCount) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "[I" + std::to_string(100 + i) + "]\nPkgLen=1\nF=0&1\n";
  const IniFieldDefinitionTable definitions = Definitions(text);
  CHostPkgOpr request(kLoginHeader, definitions);
  for (int i = 0; i < 99; ++i) request.SetFieldValue("I" + std::to_string(100 + i), "F", "x", 0);
  EXPECT_EQ(request.Build().substr(203, 2), "99");
  // Setting a field in the hundredth interface still succeeds. The limit shows only in Build,
  // because the header has just two digits for the directory count.
  request.SetFieldValue("I199", "F", "x", 0);
  EXPECT_EQ(ThrownText([&] { request.Build(); }), Message("QVCM157 CHostPkgOpr: SNA记录数超限"));
}

TEST(HostPkgOprTest, ParseRecordPadsShortRecordsAndRefusesLongOnes) {
  const TIni::EntryList entries{{"PkgLen", "6"}, {"N", "0&3N"}, {"L", "3&3"}};
  CHostPkgOpr::FieldMap values;
  // ParseRecord works on one bare record without a package. The 5 bytes are filled up to PkgLen 6,
  // so L at offset 3 has its full width and gives "ab"; 7 bytes would not fit the definition and
  // are refused.
  CHostPkgOpr::ParseRecord("042ab", entries, values);
  EXPECT_EQ(values, (CHostPkgOpr::FieldMap{{"L", "ab"}, {"N", "42"}}));
  EXPECT_EQ(ThrownText([&] { CHostPkgOpr::ParseRecord("1234567", entries, values); }),
            Message("QVCM158 CHostPkgOpr:数据长度不应大于数据定义长度"));
}

TEST(HostPkgOprTest, ClearDropsRecordsAndTheErrorCode) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  CHostPkgOpr reply(comm_test::RefusedReply(), definitions);
  reply.Clear();
  EXPECT_EQ(reply.GetErrorCode(), "");
  // Before Clear this reply would raise here; with the code gone CheckError returns 0, so the
  // object carries nothing over from the refused reply.
  EXPECT_EQ(reply.CheckError(""), 0);
  EXPECT_TRUE(reply.InterfaceNames().empty());
}

}  // namespace
}  // namespace qvcom
