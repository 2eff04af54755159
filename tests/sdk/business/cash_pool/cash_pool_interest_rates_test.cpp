// The interest rates of CashPoolForeign against the QVCom double: the rate keys of the query and
// of the maintenance in their order, the period defaults, the rate check and its host form, and
// the single exchange of the maintenance.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cash_pool_fixture.h"
#include "sdk/business/cash_pool/cash_pool_foreign.h"
#include "sdk/business/cash_pool/interest_rate_text.h"

namespace {

using cash_pool_test::kComm;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Sends rate queries (SDKNTINRINQ) and rate maintenance (SDKNTUIRMNT) and compares the record that
// reaches the host, or the refusal when none does. SentOrRefused folds both results into one
// string, so a table row needs only its fields and one expected text. The tests about the
// exchanges themselves script their own replies and call Send directly. PrintRate is checked on
// its own, without the manager.
class InterestRatesTest : public cash_pool_test::CashPoolFixture {
 protected:
  // Field values are set one by one so that blanks at their ends stay.
  cash_pool_test::Outcome Send(const std::string& function, const std::string& section,
                               const Fields& fields) {
    QVIniPlus request;
    // Naming the section creates it even without fields. The rows with no fields depend on this:
    // they must reach the key check and get SDKWH01, not the error for a missing section.
    request[section];
    for (const auto& [name, value] : fields) request.PutField(section, name, value, 0);
    return Run(manager_, function, request);
  }

  // The record sent, in record text; the refusal when nothing was sent.
  std::string SentOrRefused(const std::string& function, const std::string& section,
                            const Fields& fields) {
    // Each call starts from a clean double, so Sent(0) is the request of this call and not of an
    // earlier row.
    com_.Reset();
    com_.On(kComm).Always().Reply("");
    const cash_pool_test::Outcome outcome = Send(function, section, fields);
    if (outcome.result != 0) {
      // A refusal counts only if it came before the exchange.
      EXPECT_TRUE(com_.Requests(kComm).empty());
      return outcome.error;
    }
    return Sent(0).GetProperty(section, 0).ToString(" ;", false, true);
  }

  CashPoolForeign manager_;
};

TEST_F(InterestRatesTest, TheQueryChecksTheKeysAndCompletesThePeriod) {
  struct Case {
    Fields fields;
    std::string sent;
  };
  // BAS sends an empty INRDRT and ten asterisks as RELNBR, whatever was given. PER needs UPP, DWN
  // or *** and leaves RELNBR as it was, absent if not given. A blank or missing BGNDAT becomes
  // 19000101 and a missing ENDDAT 99991231, while a given "2020" is sent unchecked. Keys must
  // match exactly, so "BAS " fails.
  const Case cases[] = {
      {{{"INRTYP", "BAS"}, {"RELNBR", "123"}, {"INRDRT", "UPP"}},
       "BGNDAT=19000101 ;ENDDAT=99991231 ;INRDRT= ;INRTYP=BAS ;RELNBR=**********"},
      {{{"INRTYP", "PER"}, {"INRDRT", "***"}, {"BGNDAT", "   "}},
       "BGNDAT=19000101 ;ENDDAT=99991231 ;INRDRT=*** ;INRTYP=PER"},
      {{{"INRTYP", "PER"}, {"INRDRT", "DWN"}, {"RELNBR", "R1"}, {"BGNDAT", "2020"}},
       "BGNDAT=2020 ;ENDDAT=99991231 ;INRDRT=DWN ;INRTYP=PER ;RELNBR=R1"},
      {{{"INRTYP", "PER"}, {"INRDRT", "UPP"}, {"ENDDAT", "20240101"}},
       "BGNDAT=19000101 ;ENDDAT=20240101 ;INRDRT=UPP ;INRTYP=PER"},
      {{{"INRTYP", "bas"}}, "SDKWH01"},
      {{{"INRTYP", "BAS "}}, "SDKWH01"},
      {{}, "SDKWH01"},
      {{{"INRTYP", "PER"}}, "SDKWH02"},
      {{{"INRTYP", "PER"}, {"INRDRT", "dwn"}}, "SDKWH02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(SentOrRefused("SDKNTINRINQ", "NTINRINQX", c.fields), c.sent);
  }
}

TEST_F(InterestRatesTest, TheQueryFollowsTheContinuationAndKeepsTheDefinedOutputs) {
  DefineOutputs("NTINRINQ", {"NTINRINQZ"});
  // DALCOD=Y in the first reply asks for a second exchange and DALCOD=N ends it. The NTINRINQZ
  // records of both replies are joined, and the echoed NTINRINQX is dropped because it is not a
  // defined output.
  com_.On(kComm, "NTINRINQ")
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTINRINQX]\r\nINRTYP=BAS\r\n[NTINRINQZ]\r\nN=1\r\n")
      .Reply("[CLTDALCOD]\r\nDALCOD=N\r\n[NTINRINQZ]\r\nN=2\r\n");
  const cash_pool_test::Outcome outcome = Send("SDKNTINRINQ", "NTINRINQX", {{"INRTYP", "BAS"}});
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(com_.Requests(kComm).size(), 2u);
  EXPECT_EQ(outcome.response.ToString(), "[NTINRINQZ]\r\nN=1\r\nN=2\r\n");
}

TEST_F(InterestRatesTest, TheMaintenanceChecksTheKeysInTheirOrder) {
  // RELNBR sorts last, so the row can append it. The given CRLNUM of 88 is sent empty.
  const std::string base = "ABSFLG=N ;CRLNUM= ;INRDRT= ;INRTYP=BAS ;MNTRAT=00032500000 ;";
  struct Case {
    Fields fields;
    std::string sent;
  };
  // BAS refuses a direction, a relation number or a flag other than N with SDKWH06, even the ten
  // asterisks that it sends itself. PER needs both RELNBR and INRDRT, else SDKWH07. The direction
  // must then be UPP or DWN, so the *** of the query is refused here, and the flag must be Y or N.
  const Case cases[] = {
      {{{"INRTYP", "BAS"}, {"MNTRAT", "3.25"}, {"ABSFLG", "  "}, {"CRLNUM", "88"}},
       base + "RELNBR=**********"},
      {{{"INRTYP", "BAS"}, {"ABSFLG", "Y"}}, "SDKWH06"},
      {{{"INRTYP", "BAS"}, {"INRDRT", "DWN"}}, "SDKWH06"},
      {{{"INRTYP", "BAS"}, {"RELNBR", "**********"}}, "SDKWH06"},
      {{{"INRTYP", "BAS"}, {"ABSFLG", " N"}}, "SDKWH06"},  // not blank: kept, and not "N"
      {{{"INRTYP", "PER"}, {"RELNBR", "R1"}, {"INRDRT", "UPP"}},
       "ABSFLG=N ;CRLNUM= ;INRDRT=UPP ;INRTYP=PER ;MNTRAT=00000000000 ;RELNBR=R1"},
      {{{"INRTYP", "PER"}, {"RELNBR", "R1"}, {"INRDRT", "DWN"}, {"ABSFLG", "Y"}},
       "ABSFLG=Y ;CRLNUM= ;INRDRT=DWN ;INRTYP=PER ;MNTRAT=00000000000 ;RELNBR=R1"},
      {{{"INRTYP", "PER"}, {"RELNBR", "R1"}}, "SDKWH07"},
      {{{"INRTYP", "PER"}, {"INRDRT", "UPP"}}, "SDKWH07"},
      {{{"INRTYP", "PER"}, {"RELNBR", "R1"}, {"INRDRT", "***"}}, "SDKWH02"},
      {{{"INRTYP", "PER"}, {"RELNBR", "R1"}, {"INRDRT", "UPP"}, {"ABSFLG", "X"}}, "SDKWH08"},
      {{{"INRTYP", "PER "}}, "SDKWH01"},
      {{}, "SDKWH01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(SentOrRefused("SDKNTUIRMNT", "NTINRMNTX", c.fields), c.sent);
  }
}

TEST_F(InterestRatesTest, TheRateIsCheckedThenSentInTheHostForm) {
  // The host form is the rate times 10,000,000, padded on the left with zeros to 11 characters:
  // 3.25 gives 32500000, then 00032500000. 1234.1234567 fills the width exactly. The padding goes
  // in front of a minus sign, so -1.5 gives 00-15000000.
  const std::pair<std::string, std::string> cases[] = {
      {"3.25", "00032500000"},
      {"", "00000000000"},
      {"0", "00000000000"},
      {"0.5", "00005000000"},
      {"1234.1234567", "12341234567"},
      {"12", "00120000000"},
      {"-1.5", "00-15000000"},
      {"12345", "QVCN070  ;MNTRAT"},
      {"1.25000001", "QVCN029  ;MNTRAT"},
      {"05", "QVCN027  ;MNTRAT"},
      {"1.", "QVCN027  ;MNTRAT"},
      {"1,5", "QVCN028  ;MNTRAT"},
  };
  // The refused rates have five integer digits (12345), eight decimals (1.25000001), a leading
  // zero (05), no digit after the point (1.) or a comma.
  for (const auto& [rate, expected] : cases) {
    SCOPED_TRACE(rate);
    const std::string outcome =
        SentOrRefused("SDKNTUIRMNT", "NTINRMNTX", {{"INRTYP", "BAS"}, {"MNTRAT", rate}});
    // The equals sign tells a sent record from a refusal, whose text also ends in MNTRAT.
    const size_t at = outcome.find("MNTRAT=");
    // "MNTRAT=" is 7 characters long and the host form 11, hence the two numbers.
    EXPECT_EQ(at == std::string::npos ? outcome : outcome.substr(at + 7, 11), expected);
  }
  // The printed form drops trailing zeros and the zero before the point, and rounds to seven
  // decimals: 0.12345678 gives .1234568.
  EXPECT_EQ(PrintRate("3.2500000"), "3.25");
  EXPECT_EQ(PrintRate("0.12345678"), ".1234568");
  EXPECT_EQ(PrintRate("-0.5"), "-.5");
  EXPECT_EQ(PrintRate("7"), "7");
}

TEST_F(InterestRatesTest, TheMaintenanceMakesOneExchangeAndDropsTheContinuationSignal) {
  DefineOutputs("NTUIRMNT", {"NTINRMNTZ"});
  // The reply asks for a continuation on every call, so following the signal would show up as more
  // than one request.
  com_.On(kComm, "NTUIRMNT")
      .Always()
      .Reply("[CLTDALCOD]\r\nDALCOD=Y\r\n[NTINRMNTZ]\r\nN=1\r\n[OTHERZ]\r\nA=1\r\n");
  const cash_pool_test::Outcome outcome = Send("SDKNTUIRMNT", "NTINRMNTX", {{"INRTYP", "BAS"}});
  ASSERT_EQ(outcome.result, 0) << outcome.error;
  EXPECT_EQ(com_.Requests(kComm).size(), 1u);
  // Not narrowed to the defined outputs.
  EXPECT_EQ(outcome.response.ToString(), "[NTINRMNTZ]\r\nN=1\r\n[OTHERZ]\r\nA=1\r\n");

  // The standing reply has to go, so that the next call meets the failure.
  com_.Reset();
  com_.On(kComm, "NTUIRMNT").Fail("QVCM123 refused");
  const cash_pool_test::Outcome failed = Send("SDKNTUIRMNT", "NTINRMNTX", {{"INRTYP", "BAS"}});
  EXPECT_EQ(failed.result, -1);
  EXPECT_EQ(failed.error, "QVCM123 refused");
}

}  // namespace
