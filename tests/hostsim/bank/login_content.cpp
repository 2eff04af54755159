/*
 * Fills the host with the files a client fetches around a login. PropertyCollectFile joins the
 * property texts into one, which ServeLoginContent compresses and stores beside the field
 * definitions and download lists. ServeServerList adds the server list separately.
 */
#include "hostsim/bank/login_content.h"

#include "comm/compression/lzw_codec.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"

namespace hostsim {

const char kFinanceFormats[] =
    "[20]\r\nACCOUNT=ACCNBR:Account:N:C:R:1:35 ;CCYNBR:Currency:Y:C:R:0:2 ;\r\n";

std::string PropertyCollectFile(const PropertyFiles& replaced) {
  const std::string empty = "[EMPTY]\r\nx=1\r\n";
  const std::pair<const char*, std::string> files[] = {
      {"city.ini", empty},
      {"newcity.ini", empty},
      {"newhostparam.ini", empty},
      {"pattern.ini", empty},
      {"hostparam.ini", empty},
      {"SIGNDEF.INI", empty},
      {"repcontent.ini", empty},
      {"repdescript.ini", empty},
      {"financefmt.ini", kFinanceFormats},
      {"sysparam.ini", "[OTHER]\r\nCERT_RENEW_DAYS=15\r\n"},
  };
  std::string text;
  for (const auto& [name, standard] : files) {
    // The loop runs over the fixed table, so the order never changes and a replacement under a
    // name not listed here is ignored. Names match by exact case: "signdef.ini" would not replace
    // SIGNDEF.INI.
    const auto found = replaced.find(name);
    text +=
        std::string("@@") + name + "\r\n" + (found != replaced.end() ? found->second : standard);
  }
  return text;
}

void ServeLoginContent(HostSim& host, const PropertyFiles& replaced) {
  // InitCom fetches the field definitions the host reads and writes its packages by.
  const FixedWidthDefinitionFiles definitions = FixedWidthDefinitions(host);
  // Both captures are references to locals or arguments, so this relies on Configure running the
  // function before it returns.
  host.Configure([&definitions, &replaced](ServerContent& content) {
    content.files["flddef.ini"] = definitions.flddef;
    content.files["svrflddef.ini"] = definitions.svrflddef;
    content.files["collectFile\\FilesToBeDownloaded.txt"] = "props.dat=PUBLIC+V2\n";
    content.files["collectFile\\props.dat"] =
        qvcom::CLzwCodec(qvcom::CLzwCodec::kCompress, PropertyCollectFile(replaced)).Compress();
    content.files["ToBeDownload.txt"] = "";
    // The flow definition files QVSDK refreshes after a login: none.
    content.files["DCCFGFILE/FILESTOBEDOWNLOADED.TXT"] = "";
  });
}

void ServeServerList(HostSim& host, const std::string& name, const std::string& address) {
  host.ServeFile(kServerListPath, "name=" + name + " ;host=" + address + " ;\r\n");
}

}  // namespace hostsim
