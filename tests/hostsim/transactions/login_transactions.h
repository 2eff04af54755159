// The host's side of the base module's login: the host login NTUSRLGN (code 2000), the
// follow-up logins SCUSRLGN (2307) and FPUSRAUT (2308) and the logout NTUSREXT (2001), all
// fixed-width calls, with the field definitions of these and of the key association NTSETRLT
// (served by the certificate family, code 2016); and the login names tied to a key (the form
// command "Cmd=2005&prid=BRCFFWPR&ICCNBR=<key>", one name a line). The server list QVHOSTS2.TXT
// is served by HostSim when a test gives it (ServeFile with kServerListPath).
//
// The users are a fixed table (TestUsers). A login name is found without regard to letter case;
// the password is compared byte for byte with the one the table holds in the form the host
// receives it. A refused login answers the host error "NCB0001". The certificate login (2015)
// answers the same reply (certificate_transactions.h).
#pragma once

#include <string>
#include <vector>

#include "hostsim/transactions/fixed_width_calls.h"

namespace hostsim {

class HostSim;

// The key number of the test PKI's user key (tools/test_pki).
inline constexpr char kTestPkiKeyNumber[] = "QVTESTUSER01";

struct TestUser {
  std::string loginName;
  std::string password;       // as the host receives LGNPWD (and the silent login sends it)
  std::string typedPassword;  // what is typed into the login dialog, which scrambles it
  // The certificate key of the user: tied to the user when associationStatus is "F", awaiting
  // the company's approval of the tie when it is "A"; empty for a password user.
  std::string keyNumber;
  std::string userNumber;
  std::string userName;
  std::string userType;
  std::string companyNumber;
  std::string companyName;
  std::string relationNumber;
  std::string companyType;        // "G" for a group
  std::string associationStatus;  // the AUTSTS a test scripts for NTSETRLT: "F", "A" or other
};

const std::vector<TestUser>& TestUsers();

// Password users "hsload001" ... "hsload1001", each of a company of its own, all with the typed
// password of TestUsers().front(); the host serves them like the table above. One more than the
// manager's most sessions, so that a load test can see the next login refused by the manager
// rather than by the host.
inline constexpr int kLoadTestUserCount = 1001;
const std::vector<TestUser>& LoadTestUsers();

// The user of the login name, in TestUsers or LoadTestUsers; null when there is none.
const TestUser* FindUser(const std::string& loginName);
// The user whose login name and password the request's section (a login's NTUSRLGNX, the key
// association's NTSETRLTX) holds; null when the name is unknown or the password wrong.
const TestUser* LoggingInUser(const FixedWidthRequest& request, const char* section = "NTUSRLGNX");
// The login reply of the user (NTUSRLGNZ, NTCORINFY, NTMCHUSRZ, NTUSRAUTY).
FixedWidthReply LoginReply(const TestUser& user);

// Adds the definitions and codes above and serves them from TestUsers.
void RegisterLoginTransactions(HostSim& host);

}  // namespace hostsim
