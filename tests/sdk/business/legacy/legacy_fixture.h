// The fixture of the legacy bodies' tests: the host-call fixture (the QVCom double as g_QVCom in a
// temporary installation with gdm, a TGlobalVar, a fake language layer) plus the module's system
// parameter tables with a few branches, currencies and codes, a company table, the finance
// formats ACCINFO and SDK_* and message texts that name their id, so that a translated text shows
// which message it came from.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "failure_of.h"
#include "framework/bindings/gdm.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini.h"
#include "framework/packets/data_processor.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "host_call_fixture.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/legacy/legacy_services.h"

namespace legacy_test {

using platform::Cp936;
using qvtest::qvcom_entry::kComm;

// A pay record that passes every rule of the pay-record path, with the given reference.
inline std::map<std::string, std::string> ValidPayRecord(const std::string& reference) {
  return {{"YURREF", reference},  {"EPTDAT", legacy::ServerDate()},
          {"EPTTIM", "000000"},   {"DBTACC", "755001"},
          {"DBTBBK", "75"},       {"TRSAMT", "12.50"},
          {"CCYNBR", "10"},       {"STLCHN", "N"},
          {"NUSAGE", "rent"},     {"CRTACC", "100001"},
          {"CRTNAM", "Payee"},    {"CRTBNK", "Other bank"},
          {"CTYCOD", ""},         {"NTFCH1", "a@b.c"},
          {"NTFCH2", "12345678"}, {"TRSTYP", "T01"}};
}

class LegacyFixture : public hostcall_test::HostCallFixture {
 protected:
  LegacyFixture() {
    g_SysProperty = new TSysProperty("QvSdk");
    TIni newHostParam;
    newHostParam.LoadFromStream(
        "[NCBBKNBR]\r\n10=" + Cp936(u8"广州") + "\r\n75=" + Cp936(u8"深圳") +
        "\r\n11=" + Cp936(u8"北京") + "\r\n[SYCCYNBR]\r\n10=" + Cp936(u8"人民币") + "\r\n32=" +
        Cp936(u8"美元") + "\r\n[ACINTCOD]\r\nA=" + Cp936(u8"活期") + "\r\n[NCAGCTYP]\r\n" +
        "AGT1=Agency one\r\n[NCBUSLVL]\r\nN=Normal\r\nF=Fast\r\n[NCCPTTYP]\r\n" +
        "T01=Type one\r\n[NCRTNFLG]\r\nS=Success\r\nF=Failed\r\n[NCREQSTA]\r\nFIN=Finished\r\n" +
        "[NCBUSCOD]\r\nN02030=Payment\r\n");
    g_SysProperty->SetNewHostParam(newHostParam);
    TIni sysParam;
    sysParam.LoadFromStream(
        "[CURRENCYUNIT]\r\n32=USD\r\n[ACACCITM]\r\nI1=Item one\r\n"
        "[STSCOD]\r\nA=Active\r\n[SALTYP]\r\nBYSA=Salary\r\n"
        "[OTHER]\r\nMAX_PACKAGE_PAYOPR=100\r\n");
    g_SysProperty->SetSysParam(sysParam);
    TBaseInfo().SetServerTimeDifferent(0);
    TUserInfo().SetVpAuty(
        {{{"BUSCOD", "N03010"}, {"BUSMOD", "00001"}, {"MODALS", "salary"}, {"OPRSTP", "BUSOPR"}},
         {{"BUSCOD", "N03020"}, {"BUSMOD", "00002"}, {"MODALS", ""}, {"OPRSTP", "BUSOPR"}},
         {{"BUSCOD", "N02030"}, {"BUSMOD", "00003"}, {"MODALS", "pay"}, {"OPRSTP", "BUSOPR"}}});
    GDM::SetProperty("SYS:CORP:PROPCORPS", {{"C001", "Acme"}, {"C002", "Brill"}});
    g_GlobalVar->SetDataProcessor(std::make_shared<DataProcessor>(
        "[20]\r\nACCINFO=ACCNBR:a:Y:C::0:35 ;C_BBKNBR:b:Y:C::0:60 ;M_ACCNBR:m:Y:C::0:200\r\n"
        "SDK_DBTTRS=TRSAMT:t:Y:C::0:20 ;AMTCDR:c:Y:C::0:1 ;MSGNBR:n:Y:C::0:20 ;"
        "MSGTYP:y:Y:C::0:20 ;C_CCYNBR:cc:Y:C::0:20\r\n"
        "SDK_DRTPAY=TRSAMT:t:Y:C::0:20 ;ACCNBR:a:Y:C::0:35 ;MSGNBR:n:Y:C::0:20\r\n"));
    for (const char* id :
         {"SDK0004", "SDK0005", "SDK0006", "SDK0040", "SDK0043", "SDK0044", "SDK0046",
          "SDK0047", "SDK0048", "SDK0049", "SDK0050", "SDK0051", "SDK0052", "SDK0053",
          "SDK0054", "SDK0055", "SDK0060", "SDK0064", "SDK0069", "SDK0142", "SDK0154",
          "SDKCM04", "SDKP001", "QVCO004", "QVCO005", "QVCO007"}) {
      layer_->AddMessage(id, std::string("text of ") + id + " %1 %2");
    }
  }

  ~LegacyFixture() override {
    GDM::SetProperty("SYS:CORP:PROPCORPS", {});
    delete g_SysProperty;
    g_SysProperty = nullptr;
  }

  std::vector<std::string> SentTexts(const std::string& code = "*") const {
    std::vector<std::string> texts;
    for (const auto& request : com_.Requests(kComm)) {
      if (code == "*" || request.key == code) texts.push_back(request.text);
    }
    return texts;
  }

  // The request packet of the i-th exchange.
  QVIniPlus Sent(size_t i) const {
    QVIniPlus packet;
    packet.Parse(com_.Requests(kComm).at(i).text);
    return packet;
  }
};

}  // namespace legacy_test
