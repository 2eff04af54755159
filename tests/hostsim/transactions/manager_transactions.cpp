#include "hostsim/transactions/manager_transactions.h"

#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"

namespace hostsim {
namespace {

// The interfaces' layouts: offset "&" length and the type L (text, left-aligned).
constexpr char kManagerDefinitions[] =
    "[USERTOKEN]\r\nPkgLen=64\r\nUSRTKN=0&64L\r\n"
    "[DCPLGCHKX]\r\nPkgLen=90\r\nPLUGID=0&60L\r\nPLUGVR=60&30L\r\n"
    "[DCPLGCHKZ]\r\nPkgLen=201\r\nCHKRET=0&1L\r\nRETDSP=1&200L\r\n"
    "[QVMNNGETX]\r\nPkgLen=20\r\nOBJNBR=0&20L\r\n"
    "[QVMNNINFY]\r\nPkgLen=256\r\nMSGDAT=0&256L\r\n";

constexpr int kUserTokenCode = 2008;

}  // namespace

std::string UserTokenFor(const std::string& userNumber) { return "TKN-" + userNumber; }

void RegisterManagerTransactions(HostSim& host) {
  AddFixedWidthDefinitions(host, kManagerDefinitions);
  ServeFixedWidthCode(host, kUserTokenCode);
  ServeFixedWidth(host, kUserTokenInterface, [](const FixedWidthRequest& request) {
    FixedWidthReply reply;
    reply.sections["USERTOKEN"] = {{{"USRTKN", UserTokenFor(request.userNumber)}}};
    return reply;
  });
  ScriptPluginVerdict(host, "A", "");
  ScriptNotice(host, "");
}

void ScriptPluginVerdict(HostSim& host, const std::string& verdict, const std::string& remark) {
  FixedWidthReply reply;
  reply.sections["DCPLGCHKZ"] = {{{"CHKRET", verdict}, {"RETDSP", remark}}};
  ScriptFixedWidthReply(host, kPluginCheckInterface, std::move(reply));
}

void ScriptNotice(HostSim& host, const std::string& notice) {
  FixedWidthReply reply;
  if (!notice.empty()) reply.sections["QVMNNINFY"] = {{{"MSGDAT", notice}}};
  ScriptFixedWidthReply(host, kNoticeCheckInterface, std::move(reply));
}

}  // namespace hostsim
