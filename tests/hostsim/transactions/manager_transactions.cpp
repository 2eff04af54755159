/*
 * Scripts what the simulated host answers to the manager after a login. Answers that depend on the
 * request (the token, the mode properties, the agency types) are handlers, while the account
 * lists, the plug-in verdict and the notice are fixed replies. Registration adds the layouts first
 * and then installs the defaults through the same functions a test calls later to change a verdict
 * or a notice. The account numbers and business codes recur across the answers and have to stay
 * consistent.
 */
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
    "[QVMNNINFY]\r\nPkgLen=256\r\nMSGDAT=0&256L\r\n"
    "[NTMODINQX]\r\nPkgLen=11\r\nBUSCOD=0&6L\r\nBUSMOD=6&5L\r\n"
    "[NTOPRLNKY]\r\nPkgLen=6\r\nOPRSTP=0&6L\r\n"
    "[NTMODINFY]\r\nPkgLen=44\r\nBUSCOD=0&6L\r\nCCYNBR=6&2L\r\nHGHAMT=8&17L\r\n"
    "LOWAMT=25&17L\r\nOPRLMT=42&1L\r\nRCVLMT=43&1L\r\n"
    "[NTOPRLMTY]\r\nPkgLen=105\r\nLMTTYP=0&6L\r\nLMTVAL=6&35L\r\nBBKNBR=41&2L\r\n"
    "CCYNBR=43&2L\r\nFCTNAM=45&60L\r\n"
    "[NTRTVBFTX]\r\nPkgLen=6\r\nBUSCOD=0&6L\r\n"
    "[NTRTVBFTZ]\r\nPkgLen=102\r\nFCTTYP=0&3L\r\nFCTVAL=3&35L\r\nBBKNBR=38&2L\r\n"
    "CCYNBR=40&2L\r\nFCTNAM=42&60L\r\n"
    "[NTAGTLS2X]\r\nPkgLen=41\r\nBUSCOD=0&6L\r\nACCNBR=6&35L\r\n"
    "[NTAGTLS2Z]\r\nPkgLen=64\r\nC_TRSTYP=0&60L\r\nTRSTYP=60&4L\r\n"
    "[NTBUSMODY]\r\nPkgLen=11\r\nBUSCOD=0&6L\r\nBUSMOD=6&5L\r\n"
    "[NTQPYACCZ]\r\nPkgLen=49\r\nBBKNBR=0&2C\r\nACCNBR=2&35C\r\nCCYNBR=37&2C\r\n"
    "RELNBR=39&10C\r\n";

constexpr int kUserTokenCode = 2008;

}  // namespace

// User number U0001 gives "TKN-U0001". Tests can call this to work out the expected token.
std::string UserTokenFor(const std::string& userNumber) { return "TKN-" + userNumber; }

void RegisterManagerTransactions(HostSim& host) {
  AddFixedWidthDefinitions(host, kManagerDefinitions);
  ServeFixedWidthCode(host, kUserTokenCode);
  // The user number comes from the package header, not from a section, and is not looked up in the
  // user tables, so any number gets a token.
  ServeFixedWidth(host, kUserTokenInterface, [](const FixedWidthRequest& request) {
    FixedWidthReply reply;
    reply.sections["USERTOKEN"] = {{{"USRTKN", UserTokenFor(request.userNumber)}}};
    return reply;
  });
  ScriptPluginVerdict(host, "A", "");
  ScriptNotice(host, "");
  ServeBusinessModes(host);
}

void ServeBusinessModes(HostSim& host) {
  // Payments need an approval and limit the operator to one account; payroll does not.
  ServeFixedWidth(host, kModeInterface, [](const FixedWidthRequest& request) {
    const auto section = request.sections.find("NTMODINQX");
    // The tests run in this order because front() needs a non-empty section and at() a present
    // field. A request lacking any of these, or naming a code other than N03020, gets the payments
    // answer.
    const bool payroll = section != request.sections.end() && !section->second.empty() &&
                         section->second.front().count("BUSCOD") != 0 &&
                         section->second.front().at("BUSCOD") == "N03020";
    FixedWidthReply reply;
    if (payroll) {
      // OPRLMT "N" goes with leaving out NTOPRLMTY, and no NTOPRLNKY means no approval step.
      reply.sections["NTMODINFY"] = {{{"BUSCOD", "N03020"},
                                      {"CCYNBR", "10"},
                                      {"HGHAMT", "500000.00"},
                                      {"LOWAMT", "1.00"},
                                      {"OPRLMT", "N"},
                                      {"RCVLMT", "N"}}};
      return reply;
    }
    // Two records of one section, in order: the operator's step, then the approver's.
    reply.sections["NTOPRLNKY"] = {{{"OPRSTP", "BUSOPR"}}, {{"OPRSTP", "BUSAUT"}}};
    reply.sections["NTMODINFY"] = {{{"BUSCOD", "N02030"},
                                    {"CCYNBR", "10"},
                                    {"HGHAMT", "1000000.00"},
                                    {"LOWAMT", "0.01"},
                                    {"OPRLMT", "Y"},
                                    {"RCVLMT", "Y"}}};
    // The record that OPRLMT "Y" above calls for: it limits the operator to account 755001.
    reply.sections["NTOPRLMTY"] = {{{"LMTTYP", "OPLACC"},
                                    {"LMTVAL", "755001"},
                                    {"BBKNBR", "75"},
                                    {"CCYNBR", "10"},
                                    {"FCTNAM", "Main account"}}};
    return reply;
  });
  // The request's BUSCOD is not read, so each mode asked for gets the same account, 755002.
  FixedWidthReply accounts;
  accounts.sections["NTRTVBFTZ"] = {{{"FCTTYP", "ACC"},
                                     {"FCTVAL", "755002"},
                                     {"BBKNBR", "75"},
                                     {"CCYNBR", "10"},
                                     {"FCTNAM", "Payroll account"}}};
  ScriptFixedWidthReply(host, kModeAccountsInterface, std::move(accounts));
  // The accounts a mode may pay from, which QVSDK's ListAccount asks for with a mode.
  FixedWidthReply payable;
  // Both accounts come back whatever the mode: 755001, the one payments are limited to, and
  // 755002, the payroll one.
  payable.sections["NTQPYACCZ"] = {
      {{"BBKNBR", "75"}, {"ACCNBR", "755001"}, {"CCYNBR", "10"}, {"RELNBR", "R1"}},
      {{"BBKNBR", "75"}, {"ACCNBR", "755002"}, {"CCYNBR", "10"}, {"RELNBR", "R1"}}};
  ScriptFixedWidthReply(host, "NTQPYCTL", std::move(payable));
  ServeFixedWidth(host, kAgencyTypesInterface, [](const FixedWidthRequest& request) {
    FixedWidthReply reply;
    const auto section = request.sections.find("NTAGTLS2X");
    // Without a request record the answer is a success with no types, not a refusal.
    if (section == request.sections.end() || section->second.empty()) return reply;
    const std::string account = section->second.front().count("ACCNBR") != 0
                                    ? section->second.front().at("ACCNBR")
                                    : std::string();
    // Naming the account shows a test that its ACCNBR arrived: 755002 gives "Salary of 755002". A
    // full 35-character account makes 45 characters, within the field's 60.
    reply.sections["NTAGTLS2Z"] = {{{"C_TRSTYP", "Salary of " + account}, {"TRSTYP", "BYSA"}},
                                   {{"C_TRSTYP", "Bonus"}, {"TRSTYP", "BYBN"}}};
    return reply;
  });
}

void ScriptPluginVerdict(HostSim& host, const std::string& verdict, const std::string& remark) {
  FixedWidthReply reply;
  // The record is sent even with an empty remark, since CHKRET carries the verdict. The layout
  // allows one character for the verdict and 200 for the remark.
  reply.sections["DCPLGCHKZ"] = {{{"CHKRET", verdict}, {"RETDSP", remark}}};
  ScriptFixedWidthReply(host, kPluginCheckInterface, std::move(reply));
}

void ScriptNotice(HostSim& host, const std::string& notice) {
  FixedWidthReply reply;
  // For an empty text the section is left out altogether, so the client finds no notice record
  // instead of a blank one.
  if (!notice.empty()) reply.sections["QVMNNINFY"] = {{{"MSGDAT", notice}}};
  ScriptFixedWidthReply(host, kNoticeCheckInterface, std::move(reply));
}

}  // namespace hostsim
