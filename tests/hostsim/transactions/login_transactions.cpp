/*
 * Answers the simulated host's login calls from two fixed user tables. A request's name and
 * password fields are stripped of their padding and matched against a table row; a match gives a
 * reply built from that row, a mismatch the bank's refusal. The follow-up logins look up the name
 * alone and answer with one constant record. Registration adds the field layouts and codes, then
 * ties a handler to each interface name. The handlers read only the request and the tables, which
 * are built on first use and stay unchanged, so they need nothing from the HostSim while its mutex
 * is held.
 */
#include "hostsim/transactions/login_transactions.h"

#include <cstdio>
#include <map>

#include "hostsim/server/host_server.h"
#include "hostsim/session/host_state.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "qvplatform/ascii.h"

namespace hostsim {
namespace {

// The interfaces' layouts: offset "&" length and the type L (text, left-aligned).
constexpr char kLoginDefinitions[] =
    "[NTUSRLGNX]\r\nPkgLen=144\r\nAPPNAM=0&20L\r\nLGNNAM=20&30L\r\nLGNPWD=50&30L\r\n"
    "ICCPWD=80&20L\r\nLGNTYP=100&1L\r\nKEYIDT=101&32L\r\nDRTFLG=133&1L\r\nRSV49Z=134&10L\r\n"
    "[UBISNEWX1]\r\nPkgLen=30\r\nNEWPWD=0&30L\r\n"
    "[QVLGNEXTX]\r\nPkgLen=1\r\nSEPFAG=0&1L\r\n"
    "[NTUSRLGNZ]\r\nPkgLen=327\r\nLGNNAM=0&30L\r\nUSRNAM=30&60L\r\nUSRTYP=90&1L\r\n"
    "USRNBR=91&10L\r\nUSRCTL=101&20L\r\nRLTDPT=121&20L\r\nVERINF=141&20L\r\nRSV43Z=161&10L\r\n"
    "CORNBR=171&10L\r\nCORNAM=181&100L\r\nRELNBR=281&10L\r\nCORTYP=291&1L\r\nADMTYP=292&1L\r\n"
    "CORCTL=293&20L\r\nLGNTIM=313&14L\r\n"
    "[NTCORINFY]\r\nPkgLen=111\r\nRELNBR=0&10L\r\nCORNAM=10&100L\r\nCORTYP=110&1L\r\n"
    "[NTMCHUSRZ]\r\nPkgLen=62\r\nMCHUSR=0&1L\r\nMCHNBR=1&20L\r\nYURMCH=21&30L\r\nMCHBUS=51&1L\r\n"
    "RSV50Z=52&10L\r\n"
    "[NTUSRAUTY]\r\nPkgLen=77\r\nBUSCOD=0&6L\r\nBUSMOD=6&5L\r\nMODALS=11&60L\r\nOPRSTP=71&6L\r\n"
    "[SIOPRUSRX]\r\nPkgLen=212\r\nLGNNAM=0&30L\r\nUSRNAM=30&60L\r\nUSRTYP=90&1L\r\n"
    "LGNTYP=91&1L\r\nCORNBR=92&10L\r\nCORNAM=102&100L\r\nRELNBR=202&10L\r\n"
    "[QVBUSCFGY]\r\nPkgLen=86\r\nBUSCOD=0&6L\r\nCFGNAM=6&20L\r\nCFGVAL=26&60L\r\n"
    "[NTSETRLTX]\r\nPkgLen=112\r\nLGNNAM=0&30L\r\nLGNPWD=30&30L\r\nKEYIDT=60&32L\r\n"
    "ICCNBR=92&20L\r\n"
    "[NTSETRLTZ]\r\nPkgLen=91\r\nAUTSTS=0&1L\r\nLGNNAM=1&30L\r\nUSRNAM=31&60L\r\n";

constexpr int kHostLoginCode = 2000;
constexpr int kSupplyChainCode = 2307;
constexpr int kBusinessServerCode = 2308;

// A field's value without the blanks that pad it to its width; empty when absent.
std::string Field(const FixedWidthRecord& record, const char* name) {
  // Trims at the end only: "hsuser01   " becomes "hsuser01", while leading blanks stay part of the
  // value.
  const auto found = record.find(name);
  if (found == record.end()) return std::string();
  const size_t end = found->second.find_last_not_of(' ');
  // A value of nothing but blanks has no last non-blank character and reads the same as an absent
  // field.
  return end == std::string::npos ? std::string() : found->second.substr(0, end + 1);
}

// A password field as sent: the client puts the byte 0x0C in front of a password's value.
std::string Password(const FixedWidthRecord& record, const char* name) {
  std::string value = Field(record, name);
  // Only one marker byte is removed, and a value without it passes unchanged, so the marked and
  // the bare form of a password compare equal to the table's.
  if (!value.empty() && value.front() == '\x0C') value.erase(0, 1);
  return value;
}

FixedWidthReply Refused() { return {.refusal = BankRefusal::kLoginRefused}; }

// The users of the same company.
std::vector<FixedWidthRecord> Companies(const TestUser& user) {
  // The user's own row matches too, so a user from the tables gets at least one record: hsuser01
  // of company 0100200 gets relation numbers R1 and R2, a load user only its own.
  std::vector<FixedWidthRecord> companies;
  for (const auto* users : {&TestUsers(), &LoadTestUsers()}) {
    for (const TestUser& other : *users) {
      if (other.companyNumber != user.companyNumber) continue;
      companies.push_back({{"RELNBR", other.relationNumber},
                           {"CORNAM", other.companyName},
                           {"CORTYP", other.companyType}});
    }
  }
  return companies;
}

// The business modes of every user: payments as operator and as approver, payroll (an agency
// code) as operator.
std::vector<FixedWidthRecord> DemoModes() {
  // N03020 is also the code that ServeBusinessModes tests for to answer with payroll properties;
  // change the two together. The two N02030 entries differ by BUSMOD.
  return {{{"BUSCOD", "N02030"}, {"BUSMOD", "00001"}, {"MODALS", "Payment"}, {"OPRSTP", "BUSOPR"}},
          {{"BUSCOD", "N02030"},
           {"BUSMOD", "00002"},
           {"MODALS", "Payment approval"},
           {"OPRSTP", "BUSAUT"}},
          {{"BUSCOD", "N03020"}, {"BUSMOD", "00003"}, {"MODALS", "Payroll"}, {"OPRSTP", "BUSOPR"}}};
}

FixedWidthReply HostLogin(const FixedWidthRequest& request) {
  // A null user covers both an unknown name and a wrong password, so the client gets the same
  // refusal for either.
  const TestUser* user = LoggingInUser(request);
  return user == nullptr ? Refused() : LoginReply(*user);
}

FixedWidthReply FollowUpLogin(const FixedWidthRequest& request, const char* section,
                              FixedWidthRecord record) {
  // The layout of SIOPRUSRX has no password field, so a known login name is enough here. When the
  // section is missing the name comes out empty, no table row has an empty name, and the call is
  // refused.
  const FixedWidthRecord user = FirstRecord(request, "SIOPRUSRX");
  if (FindUser(Field(user, "LGNNAM")) == nullptr) return Refused();
  FixedWidthReply reply;
  reply.sections[section] = {std::move(record)};
  return reply;
}

// The login names tied to a key, one a line.
std::string LoginNames(const std::map<std::string, std::string>& fields) {
  // The key number is compared exactly, and the user's association status plays no part: KEY0042
  // gives "hscert01" and KEY0077, still awaiting approval, gives "hsnewkey". The load users are
  // not searched because none of them has a key.
  const auto key = fields.find("ICCNBR");
  std::string names;
  for (const TestUser& user : TestUsers()) {
    // Password users have an empty key number. Without the emptiness test a request with an empty
    // ICCNBR would list all of them.
    if (key != fields.end() && !user.keyNumber.empty() && user.keyNumber == key->second) {
      names += user.loginName + "\r\n";
    }
  }
  return names;
}

}  // namespace

// The pointer refers into a static table and stays valid while the program runs, so callers need
// not copy the row. Letter case is ignored for ASCII: "HSUSER01" finds hsuser01.
const TestUser* FindUser(const std::string& loginName) {
  for (const auto* users : {&TestUsers(), &LoadTestUsers()}) {
    for (const TestUser& user : *users) {
      if (platform::AsciiEqualNoCase(user.loginName, loginName)) return &user;
    }
  }
  return nullptr;
}

// Works for any section that names its fields LGNNAM and LGNPWD, which is why one function serves
// both the login and the key association.
const TestUser* LoggingInUser(const FixedWidthRequest& request, const char* section) {
  const FixedWidthRecord login = FirstRecord(request, section);
  const TestUser* user = FindUser(Field(login, "LGNNAM"));
  return user != nullptr && Password(login, "LGNPWD") == user->password ? user : nullptr;
}

// ADMTYP and LGNTIM are constants, so a user gets the same reply at each login and tests can
// compare it whole.
FixedWidthReply LoginReply(const TestUser& user) {
  FixedWidthReply reply;
  reply.sections["NTUSRLGNZ"] = {{{"LGNNAM", user.loginName},
                                  {"USRNAM", user.userName},
                                  {"USRTYP", user.userType},
                                  {"USRNBR", user.userNumber},
                                  {"CORNBR", user.companyNumber},
                                  {"CORNAM", user.companyName},
                                  {"RELNBR", user.relationNumber},
                                  {"CORTYP", user.companyType},
                                  {"ADMTYP", "A"},
                                  {"LGNTIM", "20261213090000"}}};
  reply.sections["NTCORINFY"] = Companies(user);
  reply.sections["NTMCHUSRZ"] = {{{"MCHUSR", "N"}}};
  reply.sections["NTUSRAUTY"] = DemoModes();
  return reply;
}

// The rows are filled by position in the order of TestUser's fields, so a field added in the
// middle of the struct shifts the values after it. The first row matters beyond itself: its
// passwords are the ones the load users share.
const std::vector<TestUser>& TestUsers() {
  // Passwords in the form the host receives them, and as typed into the login dialog.
  static const std::vector<TestUser> users = {
      {"hsuser01", "Y$K*gl0708", "Login#2026", "", "U0001", "Zhang San", "A", "0100200", "Acme Ltd",
       "R1", "N", "F"},
      {"hsclerk02", "LDd\"Zl0708", "Clerk#2026", "", "U0002", "Li Si", "O", "0100200", "Acme Ltd",
       "R2", "N", "F"},
      {"hscert01", "Ld\"&l0708V", "Cert#2026x", "KEY0042", "U0003", "Wang Wu", "A", "0300400",
       "Acme Group", "G1", "G", "F"},
      {"hsnewkey", ">d{Jd^l0708", "NewKey#2026", "KEY0077", "U0004", "Zhao Liu", "O", "0300400",
       "Acme Group", "G2", "N", "A"},
      // The user of the test PKI's user key, which the run command installs for the demo.
      {"hskey01", "Jd^l0708/=", "Key#2026qv", kTestPkiKeyNumber, "U0005", "QV Test User", "A",
       "0700800", "QV Test Company", "Q1", "N", "F"},
      // A user whose password is 8 digits, as the account dialogs' rules want a bank password.
      {"hsdigit01", "07083035", "20261213", "", "U0010", "Qian Qi", "A", "0500600", "Acme Trading",
       "T1", "N", "F"},
  };
  return users;
}

const std::vector<TestUser>& LoadTestUsers() {
  // Password users of a company each, for tests and benchmarks that log many users in at once.
  static const std::vector<TestUser> users = [] {
    std::vector<TestUser> made;
    for (int i = 1; i <= kLoadTestUserCount; ++i) {
      // Three digits are a minimum width, not a limit: 7 gives "007" and 1001 gives "1001". The
      // buffer holds up to seven digits and the terminator.
      char number[8];
      std::snprintf(number, sizeof number, "%03d", i);
      // User 7 becomes hsload007 with user number L000007, company 0900007 and relation L007. The
      // two password forms repeat those of the first row of TestUsers and must change with it.
      made.push_back({std::string("hsload") + number, "Y$K*gl0708", "Login#2026", "",
                      std::string("L000") + number, std::string("Load User ") + number, "A",
                      std::string("0900") + number, std::string("Load Co ") + number,
                      std::string("L") + number, "N", "F"});
    }
    return made;
  }();
  return users;
}

void RegisterLoginTransactions(HostSim& host) {
  // A later SetFixedWidthDefinitions replaces both definition texts and would drop these layouts.
  AddFixedWidthDefinitions(host, kLoginDefinitions);
  // These codes are not in kFixedWidthCodes, so they are added here; the logout's 2001 is already
  // in that list.
  for (int code : {kHostLoginCode, kSupplyChainCode, kBusinessServerCode}) {
    ServeFixedWidthCode(host, code);
  }
  ServeFixedWidth(host, "NTUSRLGN", HostLogin);
  ServeFixedWidth(host, "SCUSRLGN", [](const FixedWidthRequest& request) {
    return FollowUpLogin(request, "NTUSRAUTY",
                         {{"BUSCOD", "N03010"}, {"BUSMOD", "00002"}, {"OPRSTP", "Y"}});
  });
  ServeFixedWidth(host, "FPUSRAUT", [](const FixedWidthRequest& request) {
    return FollowUpLogin(request, "QVBUSCFGY",
                         {{"BUSCOD", "N02030"}, {"CFGNAM", "BSERVER"}, {"CFGVAL", "Y"}});
  });
  // An empty reply still means success. Without this script the logout would be refused with
  // return code -1.
  ScriptFixedWidthReply(host, "NTUSREXT", FixedWidthReply{});
  // This "2005" is the Cmd value of a form command, separate from the fixed-width code 2005.
  host.WithState([](HostState& state) { state.formCommands["2005"] = LoginNames; });
}

}  // namespace hostsim
