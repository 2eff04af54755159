#include "hostsim/bank/login_content.h"

#include "comm/compression/lzw_codec.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"

namespace hostsim {

const char kFinanceFormats[] =
    "[20]\r\nACCOUNT=ACCNBR:Account:N:C:R:1:35 ;CCYNBR:Currency:Y:C:R:0:2 ;\r\n";

std::string PropertyCollectFile() {
  std::string text;
  for (const char* file : {"city.ini", "newcity.ini", "newhostparam.ini", "pattern.ini",
                           "hostparam.ini", "SIGNDEF.INI", "repcontent.ini", "repdescript.ini"}) {
    text += std::string("@@") + file + "\r\n[EMPTY]\r\nx=1\r\n";
  }
  text += std::string("@@financefmt.ini\r\n") + kFinanceFormats;
  return text + "@@sysparam.ini\r\n[OTHER]\r\nCERT_RENEW_DAYS=15\r\n";
}

void ServeLoginContent(HostSim& host) {
  // InitCom fetches the field definitions the host reads and writes its packages by.
  const FixedWidthDefinitionFiles definitions = FixedWidthDefinitions(host);
  host.Configure([&definitions](ServerContent& content) {
    content.files["flddef.ini"] = definitions.flddef;
    content.files["svrflddef.ini"] = definitions.svrflddef;
    content.files["collectFile\\FilesToBeDownloaded.txt"] = "props.dat=PUBLIC+V2\n";
    content.files["collectFile\\props.dat"] =
        qvcom::CLzwCodec(qvcom::CLzwCodec::kCompress, PropertyCollectFile()).Compress();
    content.files["ToBeDownload.txt"] = "";
    // The flow definition files QVSDK refreshes after a login: none.
    content.files["DCCFGFILE/FILESTOBEDOWNLOADED.TXT"] = "";
  });
}

void ServeServerList(HostSim& host, const std::string& name, const std::string& address) {
  host.ServeFile(kServerListPath, "name=" + name + " ;host=" + address + " ;\r\n");
}

}  // namespace hostsim
