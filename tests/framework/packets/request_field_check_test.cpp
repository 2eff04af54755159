/*
 * Runs CheckRequestFields over a small packet and table-backed definitions, comparing the returned
 * text: empty for a pass, otherwise a code, in some cases followed by the section or field at
 * fault. The fixture starts from a packet that passes, and each test breaks one thing at a time.
 * The check also edits the packet, removing unknown sections, unknown fields and empty fields, so
 * later steps of a test build on what earlier calls left behind.
 */
#include "framework/packets/request_field_check.h"

#include <gtest/gtest.h>

#include "packet_test_doubles.h"

namespace {

class RequestFieldCheck : public ::testing::Test {
 protected:
  // TRXX must be present and hold a single record; TRXY may be absent, which is why the starting
  // packet passes without it. ACCNBR is required, while AMOUNT and NOTE may be empty.
  RequestFieldCheck() {
    defs.requests["TRX"] = Rows({Record({{"reqtid", "TRX"}})});
    defs.interfaces["TRX/I"] = Rows({
        Record({{"itfcid", "TRXX"}, {"canemp", "N"}, {"issing", "s"}}),
        Record({{"itfcid", "TRXY"}, {"canemp", "Y"}, {"issing", "M"}}),
    });
    defs.fields["TRXX"] = Rows({
        Record({{"filnam", "ACCNBR"}, {"fildid", "F1"}, {"canemp", "N"}}),
        Record({{"filnam", "AMOUNT"}, {"fildid", "F2"}, {"canemp", "Y"}}),
    });
    defs.fields["TRXY"] = Rows({Record({{"filnam", "NOTE"}, {"fildid", "F3"}, {"canemp", "Y"}})});
    defs.definitions["F1"] = Rows({Record({{"dtatyp", "5001"}, {"maxlen", "35"}, {"minlen", "2"}})});
    defs.definitions["F2"] = Rows({
        Record({{"dtatyp", "5005"}, {"maxlen", "10"}, {"minlen", "1"}, {"decnum", "2"}})});
    defs.definitions["F3"] = Rows({Record({{"dtatyp", "5007"}, {"maxlen", "5"}, {"minlen", ""}})});
    packet.PutField("TRXX", "ACCNBR", "755915", 0);
    packet.PutField("TRXX", "AMOUNT", "12.34", 0);
  }

  QVString Check(bool strip = true) { return CheckRequestFields(defs, "TRX", packet, strip, "I"); }

  FakeInterfaceDefinitions defs;
  QVIniPlus packet;
};

TEST_F(RequestFieldCheck, AValidPacketPasses) { EXPECT_EQ(Check(), ""); }

TEST_F(RequestFieldCheck, RequestAndInterfaceLookUps) {
  // The double returns 1 for the empty id but 0 with no rows for "NONE", hence two different
  // codes.
  EXPECT_EQ(CheckRequestFields(defs, "", packet, true, "I"), "QVCN040");
  EXPECT_EQ(CheckRequestFields(defs, "NONE", packet, true, "I"), "QVCN041");
  defs.failing["TRX/I"] = true;
  EXPECT_EQ(Check(), "QVCN037");
  defs.failing.clear();
  // No interface in the direction: pass, packet untouched.
  packet.PutField("JUNK", "A", "", 0);
  EXPECT_EQ(CheckRequestFields(defs, "TRX", packet, true, "O"), "");
  EXPECT_TRUE(packet.IsSectionExist("JUNK"));
  EXPECT_EQ(packet.GetProperty("JUNK", 0).size(), 1u);
}

TEST_F(RequestFieldCheck, InterfacePresenceAndSingleRecords) {
  packet.erase("TRXX");
  EXPECT_EQ(Check(), "QVCN042  ;TRXX");
  // Required fields are checked per record, so without a record the missing ACCNBR goes
  // unreported.
  packet["TRXX"];  // present without records passes the presence test
  EXPECT_EQ(Check(), "");
  packet.PutField("TRXX", "ACCNBR", "755915", 0);
  packet.PutField("TRXX", "ACCNBR", "755916", 1);
  EXPECT_EQ(Check(), "QVCN043  ;TRXX");
}

TEST_F(RequestFieldCheck, StripRemovesUnknownSectionsAndFields) {
  packet.PutField("JUNK", "A", "1", 0);
  packet.PutField("TRXX", "EXTRA", "1", 0);
  // The call without stripping has to come first, because a stripping call would already have
  // removed JUNK.
  EXPECT_EQ(Check(false), "QVCN035  ;JUNK");
  EXPECT_TRUE(packet.IsSectionExist("JUNK"));
  EXPECT_EQ(Check(true), "");
  EXPECT_FALSE(packet.IsSectionExist("JUNK"));
  EXPECT_FALSE(packet.GetProperty("TRXX", 0).ContainsKey("EXTRA"));
}

TEST_F(RequestFieldCheck, FieldRules) {
  packet.PutField("TRXX", "AMOUNT", "", 0);
  EXPECT_EQ(Check(), "");
  EXPECT_FALSE(packet.GetProperty("TRXX", 0).ContainsKey("AMOUNT"));  // empty field removed
  packet.PutField("TRXX", "ACCNBR", "", 0);
  EXPECT_EQ(Check(), "QVCN020  ;ACCNBR");
  packet.PutField("TRXX", "ACCNBR", "755915", 0);
  packet.PutField("TRXX", "EXTRA", "1", 0);
  EXPECT_EQ(Check(false), "QVCN021  ;EXTRA");
  // EXTRA is emptied and stripping is on again, so it can't hide the next result: "1.234" has
  // three decimals where F2 allows two.
  packet.PutField("TRXX", "EXTRA", "", 0);
  packet.PutField("TRXX", "AMOUNT", "1.234", 0);
  EXPECT_EQ(Check(), "QVCN029  ;AMOUNT");
  packet.PutField("TRXY", "NOTE", "toolong", 0);
  // AMOUNT is made valid again, otherwise its error would be reported instead of NOTE's seven
  // characters against a maximum of five.
  packet.PutField("TRXX", "AMOUNT", "1", 0);
  EXPECT_EQ(Check(), "QVCN026  ;NOTE");
}

TEST_F(RequestFieldCheck, DefinitionLookUps) {
  defs.failing["TRXX"] = true;
  EXPECT_EQ(Check(), "QVCN038");
  defs.failing.clear();
  defs.failing["F2"] = true;
  EXPECT_EQ(Check(), "QVCN039");
  defs.failing.clear();
  // Without its row the look-up succeeds with no rows, which is reported for the field by name,
  // unlike the failed look-up above.
  defs.definitions.erase("F2");
  EXPECT_EQ(Check(), "QVCN036  ;AMOUNT");
}

}  // namespace
