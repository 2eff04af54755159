// The host's side of the manager's own transactions after a login, all fixed-width calls:
//
//   HELTOKEN  (code 2008)  the user token for the update program: USERTOKEN.USRTKN, made from the
//                          user number of the request's header ("TKN-" + user number)
//   DCPLGCHK  (XmlComm)    the plug-in check: DCPLGCHKX (PLUGID, PLUGVR) in, DCPLGCHKZ (CHKRET,
//                          RETDSP) out; accepted ("A") unless a test scripts another verdict
//   DCNTCCHK  (XmlComm)    the notice check: QVMNNGETX (OBJNBR) in, QVMNNINFY (MSGDAT) out; no
//                          notice unless a test scripts one
//   NTMODRTV  (XmlComm)    a business mode's properties: NTMODINQX (BUSCOD, BUSMOD) in; NTOPRLNKY
//                          (OPRSTP), NTMODINFY (BUSCOD, CCYNBR, HGHAMT, LOWAMT, OPRLMT, RCVLMT)
//                          and NTOPRLMTY (LMTTYP, LMTVAL, BBKNBR, CCYNBR, FCTNAM) out: payments
//                          (N02030) with an approval step and one account's limit, payroll
//                          (N03020) without an operator limit
//   NTBMDACC  (XmlComm)    the accounts of a mode without operator limit: NTRTVBFTX (BUSCOD) in,
//                          NTRTVBFTZ (FCTTYP, FCTVAL, BBKNBR, CCYNBR, FCTNAM) out
//   NTAGTLS2  (XmlComm)    an agency account's transaction types: NTAGTLS2X (BUSCOD, ACCNBR) in,
//                          NTAGTLS2Z (C_TRSTYP naming the account, TRSTYP) out
//   NTQPYCTL  (fixed-width) the accounts a mode may pay from (QVSDK's ListAccount with a mode):
//                          NTBUSMODY (BUSCOD, BUSMOD) in, NTQPYACCZ (two accounts) out
//
// The client sends the checks as data-type "2" requests, which QVSDK passes to the host under
// their own names (code 2002) once the installation's request definitions know them.
#pragma once

#include <string>

namespace hostsim {

class HostSim;

inline constexpr char kUserTokenInterface[] = "HELTOKEN";
inline constexpr char kPluginCheckInterface[] = "DCPLGCHK";
inline constexpr char kNoticeCheckInterface[] = "DCNTCCHK";
inline constexpr char kModeInterface[] = "NTMODRTV";
inline constexpr char kModeAccountsInterface[] = "NTBMDACC";
inline constexpr char kAgencyTypesInterface[] = "NTAGTLS2";

// The token HELTOKEN answers for a user number.
std::string UserTokenFor(const std::string& userNumber);

// Adds the definitions above and serves the defaults.
void RegisterManagerTransactions(HostSim& host);

// The business-mode transactions' answers above (RegisterManagerTransactions serves them).
void ServeBusinessModes(HostSim& host);

// The verdict of every later plug-in check ("A", "U" with a remark, anything else refuses).
void ScriptPluginVerdict(HostSim& host, const std::string& verdict, const std::string& remark);
// The notice of every later notice check; an empty text answers without a notice.
void ScriptNotice(HostSim& host, const std::string& notice);

}  // namespace hostsim
