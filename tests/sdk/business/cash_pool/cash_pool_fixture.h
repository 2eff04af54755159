// The fixture of the cash-pool managers' tests: the legacy bodies' fixture (the QVCom double as
// g_QVCom, the store, the language layer) with the cash pool's host codes defined, a server
// clock that reads 1 March 2024, a company relation number and the user's business modes of the
// cash pool (one operation mode, one of another step).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "framework/system/t_corp_info.h"
#include "framework/system/t_user_info.h"
#include "legacy_fixture.h"
#include "sdk/dispatch/base_business.h"
#include "sdk/hostcall/global_var.h"

namespace cash_pool_test {

using qvtest::qvcom_entry::kComm;

inline constexpr char kToday[] = "20240301";
inline constexpr char kCompanyRelation[] = "REL0000001";

struct Outcome {
  int result = 0;
  QVIniPlus response;
  QVString error;
};

class CashPoolFixture : public legacy_test::LegacyFixture {
 protected:
  CashPoolFixture() {
    for (const char* code :
         {"NTCACINF", "NTCACHST", "NTCASTDT", "NTCASTRS", "NTCAMTRS", "NTCRSPSR", "NTLIRBLL",
          "NTLIRFLL", "NTCININQ", "NTALNHST", "NTCCSINQ", "NTCRSPSL", "NTCSHINQ", "NTUFDTOT",
          "NTCRLQRY", "NTHSTINQ", "NTUITINQ", "NTUITIN1", "NTINRINQ", "NTUIRMNT", "NTDAYBRW",
          "NTPYOOPR", "NTUDYTRD", "NTWDYLST", "NTDUPACC", "NTCRLINQ", "NTCRLINF"}) {
      Define(code);
    }
    // Noon of the server's day, so that the date holds while the test runs.
    using namespace std::chrono;
    const sys_days day = year{2024} / March / 1;
    g_GlobalVar->SetServerTime(
        duration_cast<milliseconds>((day + hours{12}).time_since_epoch()).count());
    TCorpInfo().SetRelNbr(kCompanyRelation);
    TUserInfo().SetVpAuty(
        {{{"BUSCOD", "N10011"}, {"BUSMOD", "00011"}, {"MODALS", "pool"}, {"OPRSTP", "BUSOPR"}},
         {{"BUSCOD", "N10011"}, {"BUSMOD", "00012"}, {"MODALS", "view"}, {"OPRSTP", "BUSQRY"}},
         {{"BUSCOD", "N02030"}, {"BUSMOD", "00003"}, {"MODALS", "pool"}, {"OPRSTP", "BUSOPR"}}});
  }

  static QVIniPlus Packet(const std::string& text) {
    QVIniPlus packet;
    packet.Parse(text);
    return packet;
  }

  static Outcome Run(BaseBusiness& manager, const QVString& name, const QVIniPlus& request,
                     const QVIniPlus& response = QVIniPlus()) {
    Outcome outcome;
    outcome.response = response;
    outcome.result = manager.Execute(name, request, outcome.response, outcome.error);
    return outcome;
  }

  // The host codes of the exchanges so far.
  std::vector<std::string> SentCodes() const {
    std::vector<std::string> codes;
    for (const auto& request : com_.Requests(kComm)) codes.push_back(request.key);
    return codes;
  }
};

}  // namespace cash_pool_test
