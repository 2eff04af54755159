// The callers' request and reply texts (TIniPlus form) against the fixed-width package.
#include <gtest/gtest.h>

#include <string>

#include "comm/records/host_pkg_opr.h"
#include "comm/records/reply_to_text.h"
#include "package_fixtures.h"
#include "support/thrown_text.h"

namespace qvcom {
namespace {

using comm_test::Definitions;

// These values match what comm_test::Header() writes for interface NTUSRLGN, where name and
// version stand together as "QvSdk1.0.0". Change both together, or the comparison of whole
// packages fails.
const RequestHeader kLoginHeader{"NTUSRLGN", "U0001", "20240102030405", "QvSdk", "1.0.0"};

TEST(RequestReplyTextsTest, ARequestTextFillsThePackageRecordByRecord) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  CHostPkgOpr request(kLoginHeader, definitions);
  // The text names NTUSRLGNZ first, yet the package lists ACCOUNTS first. The N field turns 42
  // into "000042", and the password gains its 0x0C byte. The length is 203 + 2 + 2 * 20 + 2 * 6 +
  // 20 = 277.
  request.AddFromText(
      "[NTUSRLGNZ]\r\nUSRNAM=alice ;LGNPWD=abc ;\r\n[ACCOUNTS]\r\nACC=42 ;\r\nACC=7 ;\r\n", false,
      false);
  EXPECT_EQ(request.Build(), comm_test::LoginPackage());
}

TEST(RequestReplyTextsTest, ARequestTextMayCarryBase64ValuesAndLineBreakMarkers) {
  const IniFieldDefinitionTable definitions = Definitions("[T]\nPkgLen=8\nA=0&4\nB=4&4\n");
  CHostPkgOpr base64(kLoginHeader, definitions);
  base64.AddFromText("[T]\r\nA=YWI= ;B=Y2Q= ;\r\n", false, true);  // "ab", "cd"
  // The two decoded bytes come back padded with blanks to the field width of 4.
  EXPECT_EQ(base64.GetFieldValue("T", "A", 0, true), "ab  ");
  EXPECT_EQ(base64.GetFieldValue("T", "B", 0, true), "cd  ");

  CHostPkgOpr markers(kLoginHeader, definitions);
  // The marker becomes CR LF, so the value is exactly the 4 bytes that A can hold.
  markers.AddFromText("[T]\r\nA=a<+Rx7Ytsc/>b ;\r\n", true, false);
  EXPECT_EQ(markers.GetFieldValue("T", "A", 0, true), "a\r\nb");
}

TEST(RequestReplyTextsTest, AReplyWithoutInterfacesGivesOnlyTheContinuationSection) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  // An interface count of 00 ends the package at 203 + 2 = 205 bytes; DALCOD repeats the header's
  // flag.
  const std::string reply = comm_test::Header("X", "SUC0000", "00000205", 'Y') + "00";
  EXPECT_EQ(ReplyToText(reply, definitions, false), "[CLTDALCOD]\r\nDALCOD=Y ;\r\n");
}

TEST(RequestReplyTextsTest, AReplyBecomesATextOfItsInterfacesInNameOrder) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  // Fields are sorted by name as well, so LGNPWD precedes USRNAM despite its later offset. Leading
  // zeros and trailing blanks are dropped, but the 0x0C stays.
  EXPECT_EQ(ReplyToText(comm_test::LoginPackage(), definitions, false),
            "[ACCOUNTS]\r\nACC=42 ;\r\nACC=7 ;\r\n"
            "[CLTDALCOD]\r\nDALCOD=N ;\r\n"
            "[NTUSRLGNZ]\r\nLGNPWD=\x0C"
            "abc ;USRNAM=alice ;\r\n");
}

TEST(RequestReplyTextsTest, FileDataAndBase64RepliesCarryRawBytesAsBase64) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  // The explicit length of 4 keeps the zero byte and the trailing blank, and both survive in
  // YQBiIA==. The total is 205 + 2 * 20 + 4 + 6 = 255.
  const std::string reply = comm_test::Header("X", "SUC0000", "00000255") + "02" +
                            "$FTPDTA$  0001000004" + "ACCOUNTS  0001000006" +
                            std::string("a\0b ", 4) + "000042";
  EXPECT_EQ(ReplyToText(reply, definitions, false),
            "[$FTPDTA$]\r\nDATA=YQBiIA== ;\r\n[ACCOUNTS]\r\nACC=42 ;\r\n"
            "[CLTDALCOD]\r\nDALCOD=N ;\r\n");
  // With the flag set, ACC is encoded from its raw bytes "000042", zeros included, while DALCOD
  // stays plain.
  EXPECT_EQ(ReplyToText(reply, definitions, true),
            "[$FTPDTA$]\r\nDATA=YQBiIA== ;\r\n[ACCOUNTS]\r\nACC=MDAwMDQy ;\r\n"
            "[CLTDALCOD]\r\nDALCOD=N ;\r\n");
}

TEST(RequestReplyTextsTest, AReplyWithAnErrorCodeGivesTheHostsMessageAndNoText) {
  const IniFieldDefinitionTable definitions = Definitions(comm_test::kLoginDefinitions);
  EXPECT_EQ(
      comm_test::ThrownText([&] { ReplyToText(comm_test::RefusedReply(), definitions, false); }),
      "host says no");
}

}  // namespace
}  // namespace qvcom
