/*
 * Drives the value transforms one by one through the registry, then by whole packets. A parameter
 * row names the field, the transform code and up to three parameters. The display direction reads
 * the field and writes a text under C_ or, for code 13, M_ plus the field name; where a code
 * supports it, the host direction works back from that text when the field itself is absent. The
 * Transforms fixture sets up the registry over fake look-ups for each test, and PacketTransforms
 * adds the rows that packet calls find by interface name.
 */
#include "framework/packets/transform_registry.h"
#include "framework/packets/value_transforms.h"

#include <gtest/gtest.h>

#include <string>

#include "packet_test_doubles.h"
#include "qvplatform/code_page.h"
#include "framework/types/t_exception.h"

namespace {

// Builds one parameter row. The meaning of para1 to para3 depends on the code: for code 2 para1 is
// a parameter group, for code 13 the three are names of other fields.
QVProperty Row(const char* filnam, const char* code, const char* p1 = "", const char* p2 = "",
               const char* p3 = "") {
  return Record({{"filnam", filnam}, {"trstyp", code}, {"para1", p1}, {"para2", p2},
                 {"para3", p3}});
}

// Turns a thrown TException into its message so that tests can compare it. An empty result means
// that no such exception came; other exception types pass through and fail the test.
std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "";
}

class Transforms : public ::testing::Test {
 protected:
  Transforms() {
    lookups.sysParams["PAYTYP/1"] = "Normal";
    lookups.hostParams["BUSMOD/A"] = "ModeA";
    lookups.hostParams["SYCCYNBR/10"] = "RMB";
    lookups.hostParams["SYCCYNBR/21"] = "HKD";
    lookups.hostParams["NCBBKNBR/75"] = "Shenzhen";
    lookups.cities["0755"] = "SZ";
    lookups.companies["C1"] = "Acme";
    // Two rows share the number 156 on purpose: the TriCurrency test expects "CNY", so the first
    // match has to win over "Yuan".
    lookups.lc["CURRENCY"] = Rows({Record({{"CCYDGTCOD", "156"}, {"CCYNAM", "CNY"}}),
                              Record({{"CCYDGTCOD", "156"}, {"CCYNAM", "Yuan"}}),
                              Record({{"CCYDGTCOD", "344"}, {"CCYNAM", "HKD"}})});
    CreateTransformRegistry(lookups);
  }
  // The destructor body runs before the members are destroyed, so the registry is gone while the
  // look-ups it was created with still exist.
  ~Transforms() override { DestroyTransformRegistry(); }

  // The record comes in by value: the transform changes this copy, and the caller compares the
  // returned one with what it passed in.
  QVProperty Display(QVProperty record, const QVProperty& row) {
    GetTransform(row.GetValue("trstyp")).ApplyToDisplay(record, row);
    return record;
  }
  QVProperty Host(QVProperty record, const QVProperty& row) {
    GetTransform(row.GetValue("trstyp")).ApplyToHost(record, row);
    return record;
  }
  std::string HostFailure(const QVProperty& record, const QVProperty& row) {
    return FailureOf([&] { Host(record, row); });
  }
  std::string DisplayFailure(const QVProperty& record, const QVProperty& row) {
    return FailureOf([&] { Display(record, row); });
  }

  FakeTransformLookups lookups;
  platform::ScopedTextSettings settings_{platform::TextSettings{}};
};

TEST_F(Transforms, CurrencyDisplay) {
  EXPECT_EQ(Display(Record({{"AMT", "-1234"}}), Row("AMT", "1")).GetValue("C_AMT"), "-1,234.00");
  EXPECT_EQ(Host(Record({{"C_AMT", "1,234.5"}}), Row("AMT", "1")).GetValue("AMT"), "1234.50");
  // An empty display text yields no AMT, so the size stays 1. Two lines down AMT is present but
  // empty, and that is enough to keep "5" from being converted: presence of the key counts, not
  // its content.
  EXPECT_EQ(Host(Record({{"C_AMT", ""}}), Row("AMT", "1")).size(), 1u);
  EXPECT_EQ(Host(Record({}), Row("AMT", "1")).size(), 0u);
  EXPECT_EQ(Host(Record({{"AMT", ""}, {"C_AMT", "5"}}), Row("AMT", "1")).GetValue("AMT"), "");
}

TEST_F(Transforms, SystemAndHostParameters) {
  EXPECT_EQ(Display(Record({{"T", "1"}}), Row("T", "2", "PAYTYP")).GetValue("C_T"), "Normal");
  const QVProperty unknown = Display(Record({{"T", "9"}}), Row("T", "2", "PAYTYP"));
  // A code without an entry still gets its display field, only empty. Code 14 differs: it adds no
  // field at all for an unknown number.
  EXPECT_TRUE(unknown.ContainsKey("C_T"));
  EXPECT_EQ(unknown.GetValue("C_T"), "");
  EXPECT_EQ(DisplayFailure(Record({{"T", "1"}}), Row("T", "2")), "QVCN048  ;T");
  // The record is empty here and the call still fails, so a missing para1 is reported whether or
  // not there is a value to convert.
  EXPECT_EQ(HostFailure(Record({}), Row("T", "2")), "QVCN048  ;T");
  EXPECT_EQ(HostFailure(Record({}), Row("T", "4")), "QVCN048  ;T");
  EXPECT_EQ(HostFailure(Record({{"T", "9"}}), Row("T", "2", "PAYTYP")), "QVCN047  ;T");
  EXPECT_EQ(Host(Record({{"T", ""}}), Row("T", "2", "PAYTYP")).GetValue("T"), "");
  EXPECT_EQ(Host(Record({{"C_T", "Normal"}}), Row("T", "2", "PAYTYP")).GetValue("T"), "1");
  EXPECT_EQ(HostFailure(Record({{"C_T", "Other"}}), Row("T", "2", "PAYTYP")), "QVCN047  ;T");
  // With code 4 the value "**" passes without an entry in BUSMOD. The exception covers that exact
  // text, since "*1" is looked up and refused.
  EXPECT_EQ(Host(Record({{"T", "**"}}), Row("T", "4", "BUSMOD")).GetValue("T"), "**");
  EXPECT_EQ(HostFailure(Record({{"T", "*1"}}), Row("T", "4", "BUSMOD")), "QVCN047  ;T");
  EXPECT_EQ(Host(Record({{"C_T", "ModeA"}}), Row("T", "4", "BUSMOD")).GetValue("T"), "A");
  EXPECT_EQ(Display(Record({{"T", "A"}}), Row("T", "4", "BUSMOD")).GetValue("C_T"), "ModeA");
}

TEST_F(Transforms, CityAndFirm) {
  EXPECT_EQ(Display(Record({{"C", "0755"}}), Row("C", "6")).GetValue("C_C"), "SZ");
  EXPECT_EQ(Display(Record({{"N", "C1"}}), Row("N", "12")).GetValue("C_N"), "Acme");
  EXPECT_EQ(Host(Record({}), Row("N", "12")).size(), 0u);
}

TEST_F(Transforms, InterestRate) {
  // p1 is the number of places the decimal point moves left: 12345 with 2 gives 123.45, and with 7
  // it gives 0.0012345, with zeros filled in. A p1 that is empty or does not start as a decimal
  // number counts as 0, as does "0x5"; a leading blank is accepted. A negative count fails
  // instead.
  const struct {
    const char* p1;
    const char* display;
  } cases[] = {{"2", "123.45"}, {"5", "0.12345"}, {"7", "0.0012345"}, {"0", "12345"},
               {"", "12345"},   {"x", "12345"},   {"0x5", "12345"},   {" 3", "12.345"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Display(Record({{"R", "12345"}}), Row("R", "7", c.p1)).GetValue("C_R"), c.display)
        << c.p1;
  }
  EXPECT_EQ(DisplayFailure(Record({{"R", "12345"}}), Row("R", "7", "-1")), "QVCN046  ;R");
}

TEST_F(Transforms, StringPad) {
  // p1 is the padding text, p2 the side ("0" puts it in front, "1" or empty behind) and p3 the
  // wanted length. Padding goes on in whole pieces until that length is reached, so "12" with "ab"
  // and 5 grows from 2 to 4 to 6 characters and ends up longer than asked. Unlike the interest
  // rate, p3 accepts "0x5" as 5. An empty p1, or a length that is already met or negative, leaves
  // the value as it is.
  const struct {
    const char *p1, *p2, *p3, *display;
  } cases[] = {{"0", "0", "5", "00012"}, {"0", "1", "5", "12000"}, {"0", "", "5", "12000"},
               {"ab", "0", "5", "abab12"}, {"0", "0", "0x5", "00012"}, {"0", "0", "1", "12"},
               {"", "0", "5", "12"},       {"0", "0", "-3", "12"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Display(Record({{"P", "12"}}), Row("P", "8", c.p1, c.p2, c.p3)).GetValue("C_P"),
              c.display)
        << c.p1 << "/" << c.p2 << "/" << c.p3;
  }
}

TEST_F(Transforms, CurrencyAndBranchNumbers) {
  EXPECT_EQ(Display(Record({{"C", "21"}}), Row("C", "9")).GetValue("C_C"), "HKD");
  // A currency number without an entry fails, although the name look-up answers "10".
  EXPECT_EQ(HostFailure(Record({{"C", "99"}}), Row("C", "9")), "QVCN047  ;C");
  // A number that is present wins: C_C holds a name that no entry has, yet nothing fails because
  // it is not looked up.
  EXPECT_EQ(Host(Record({{"C", "21"}, {"C_C", "nonsense"}}), Row("C", "9")).GetValue("C"), "21");
  EXPECT_EQ(Host(Record({{"C_C", "RMB"}}), Row("C", "9")).GetValue("C"), "10");
  EXPECT_EQ(HostFailure(Record({{"C_C", "XXX"}}), Row("C", "9")), "QVCN047  ;C");
  EXPECT_EQ(Host(Record({}), Row("C", "9")).size(), 0u);
  EXPECT_EQ(Display(Record({{"B", "75"}}), Row("B", "10")).GetValue("C_B"), "Shenzhen");
  EXPECT_EQ(HostFailure(Record({{"B", "76"}}), Row("B", "10")), "QVCN047  ;B");
  EXPECT_EQ(Host(Record({{"C_B", "Shenzhen"}}), Row("B", "10")).GetValue("B"), "75");
}

TEST_F(Transforms, Date) {
  EXPECT_EQ(Display(Record({{"D", "19000101"}}), Row("D", "11", "s")).GetValue("C_D"),
            "1900-01-01");
  // Seven digits are not a full date, and the result is an empty text rather than a failure. A bad
  // format letter does fail, and the letters are case-sensitive: "s" works, "S" does not.
  EXPECT_EQ(Display(Record({{"D", "1900010"}}), Row("D", "11", "s")).GetValue("C_D"), "");
  EXPECT_EQ(DisplayFailure(Record({{"D", "19000101"}}), Row("D", "11", "x")), "QVCN049  ;D ;x");
  EXPECT_EQ(DisplayFailure(Record({{"D", "19000101"}}), Row("D", "11", "S")), "QVCN049  ;D ;S");
  EXPECT_FALSE(Display(Record({{"D", "19000101"}}), Row("D", "11", "l")).GetValue("C_D").empty());
}

TEST_F(Transforms, Account) {
  // para1 to para3 name the fields that hold the branch, the currency and the company. The display
  // text joins branch name, account, currency name and company name with ", ", and the host
  // direction splits it and looks each name up again.
  const QVProperty row = Row("ACC", "13", "BBK", "CCY", "COR");
  EXPECT_EQ(Display(Record({{"ACC", "123"}, {"BBK", "75"}, {"CCY", "10"}, {"COR", "C1"}}), row)
                .GetValue("M_ACC"),
            "Shenzhen, 123, RMB, Acme");
  // Parts without a value are left out together with their separators, so the text is just "123".
  // The transform also leaves the fields it looked for in the record.
  const QVProperty noBranch = Display(Record({{"ACC", "123"}}), row);
  EXPECT_EQ(noBranch.GetValue("M_ACC"), "123");
  EXPECT_TRUE(noBranch.ContainsKey("BBK"));
  EXPECT_TRUE(noBranch.ContainsKey("COR"));
  const QVProperty host = Host(Record({{"M_ACC", "Shenzhen, 123, RMB, Acme"}}), row);
  EXPECT_EQ(host.GetValue("BBK"), "75");
  EXPECT_EQ(host.GetValue("ACC"), "123");
  EXPECT_EQ(host.GetValue("CCY"), "10");
  EXPECT_EQ(host.GetValue("COR"), "C1");
  // Read by position: a text that begins with the account takes it as a branch name.
  const QVProperty shifted = Host(Record({{"M_ACC", "123"}}), row);
  EXPECT_EQ(shifted.GetValue("ACC"), "");
  EXPECT_TRUE(shifted.ContainsKey("CCY"));
  // The branch and currency field names are required in both directions; the company field name in
  // para3 is optional.
  EXPECT_EQ(HostFailure(Record({}), Row("ACC", "13", "", "CCY")), "QVCN050  ;ACC");
  EXPECT_EQ(DisplayFailure(Record({{"ACC", "1"}}), Row("ACC", "13", "BBK", "")), "QVCN050  ;ACC");
  // Without p3 no field with an empty name is made, in either direction.
  const QVProperty noCompany = Row("ACC", "13", "BBK", "CCY", "");
  EXPECT_FALSE(Display(Record({{"ACC", "1"}}), noCompany).ContainsKey(""));
  EXPECT_FALSE(Host(Record({{"M_ACC", "a, 1, b, Acme"}}), noCompany).ContainsKey(""));
}

TEST_F(Transforms, TriCurrency) {
  EXPECT_EQ(Display(Record({{"T", "156"}}), Row("T", "14")).GetValue("C_T"), "CNY");
  EXPECT_FALSE(Display(Record({{"T", "999"}}), Row("T", "14")).ContainsKey("C_T"));
  EXPECT_EQ(Host(Record({{"C_T", "HKD"}}), Row("T", "14")).GetValue("T"), "344");
  EXPECT_EQ(HostFailure(Record({{"T", "999"}}), Row("T", "14")), "QVCN047  ;T");
  EXPECT_EQ(HostFailure(Record({{"C_T", "XXX"}}), Row("T", "14")), "QVCN047  ;T");
}

TEST_F(Transforms, UnknownCodesResolveToOneNullTransform) {
  const TTransform& three = GetTransform("3");
  EXPECT_EQ(&three, &GetTransform("3"));
  EXPECT_EQ(DisplayFailure(Record({{"F", "v"}}), Row("F", "3")), "wrong!");
  EXPECT_EQ(Display(Record({{"F", ""}}), Row("F", "3")).GetValue("F"), "");
  EXPECT_EQ(HostFailure(Record({}), Row("F", "3")), "wrong!");
  EXPECT_EQ(HostFailure(Record({}), Row("F", "01")), "wrong!");
}

class PacketTransforms : public Transforms {
 protected:
  PacketTransforms() {
    // Parameters are found by interface name, then by one section per field. NOTE has an empty
    // code, which leaves the field alone instead of failing like the unknown code 3 in BADZ.
    QVIni& params = defs.transformParams["NTQACINFZ"];
    params.SetSection("CCYNBR", Row("CCYNBR", "9"));
    params.SetSection("ACCNBR", Row("ACCNBR", "13", "BBKNBR", "CCYNBR", "CORNBR"));
    params.SetSection("NOTE", Row("NOTE", ""));
    defs.transformParams["BADZ"].SetSection("F", Row("F", "3"));
  }
  FakeInterfaceDefinitions defs;
};

TEST_F(PacketTransforms, RowsApplyInByteOrderOfFieldNames) {
  QVIniPlus reply;
  reply.PutProperty("NTQACINFZ",
                    Record({{"ACCNBR", "123"}, {"CCYNBR", "21"}, {"NOTE", "n"}}), 0);
  // OTHER has no transform parameters, so its CCYNBR must come back without a display field.
  reply.PutField("OTHER", "CCYNBR", "21", 0);
  EXPECT_EQ(TransformResponsePacket(reply, defs), 0);
  const QVProperty r = reply.GetProperty("NTQACINFZ", 0);
  // ACCNBR ran before CCYNBR: it saw no C_CCYNBR, but the currency name came from CCYNBR itself.
  EXPECT_EQ(r.GetValue("M_ACCNBR"), "123, HKD");
  EXPECT_EQ(r.GetValue("C_CCYNBR"), "HKD");
  EXPECT_FALSE(r.ContainsKey("C_NOTE"));
  EXPECT_FALSE(reply.GetProperty("OTHER", 0).ContainsKey("C_CCYNBR"));
}

TEST_F(PacketTransforms, HostDirectionDerivesMissingValues) {
  QVIniPlus request;
  // The account text has two parts: "Shenzhen" is looked up and gives branch 75, and "9" becomes
  // the account.
  request.PutProperty("NTQACINFZ", Record({{"C_CCYNBR", "RMB"}, {"M_ACCNBR", "Shenzhen, 9"}}), 0);
  EXPECT_EQ(TransformRequestPacket(request, defs), 0);
  const QVProperty r = request.GetProperty("NTQACINFZ", 0);
  EXPECT_EQ(r.GetValue("ACCNBR"), "9");
  EXPECT_EQ(r.GetValue("BBKNBR"), "75");
  // The account row wrote CCYNBR (empty, no third part) before the currency row ran, so the
  // currency row checked an empty number and derived nothing.
  EXPECT_EQ(r.GetValue("CCYNBR"), "");
}

TEST_F(PacketTransforms, AFailureStopsTheOperationAndKeepsEarlierRecords) {
  QVIniPlus reply;
  // Records 0 and 1 hold an empty F, which the unknown code lets pass; record 2 holds "v" and
  // throws, which ends the whole call.
  reply.PutField("BADZ", "F", "", 0);
  reply.PutField("BADZ", "F", "", 1);
  reply.PutField("BADZ", "F", "v", 2);
  reply.PutField("NTQACINFZ", "CCYNBR", "21", 0);
  EXPECT_EQ(FailureOf([&] { TransformResponsePacket(reply, defs); }), "wrong!");
  // BADZ sorts before NTQACINFZ, which was not reached.
  EXPECT_FALSE(reply.GetProperty("NTQACINFZ", 0).ContainsKey("C_CCYNBR"));
  QVIniPlus empty;
  EXPECT_EQ(TransformResponsePacket(empty, defs), 0);
}

}  // namespace
