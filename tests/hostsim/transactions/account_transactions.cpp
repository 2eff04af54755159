#include "hostsim/transactions/account_transactions.h"

#include <memory>

#include "hostsim/server/host_server.h"
#include "hostsim/session/host_state.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/login_transactions.h"
#include "qvplatform/ascii.h"

namespace hostsim {

// The family's record of what the host accepted, kept in the host's state and used under its
// mutex.
class AccountTransactions {
 public:
  std::vector<std::string> accepted;
};

namespace {

// The interfaces' layouts: offset "&" length and the type L (text, left-aligned).
constexpr char kAccountDefinitions[] =
    "[NTMDFPWDX]\r\nPkgLen=90\r\nLGNNAM=0&30L\r\nLGNPWD=30&30L\r\nNEWPWD=60&30L\r\n"
    "[NTMDFLGNX]\r\nPkgLen=60\r\nLGNNAM=0&30L\r\nNEWLGN=30&30L\r\n"
    "[NTUSRINIX]\r\nPkgLen=30\r\nLGNNAM=0&30L\r\n"
    "[NTUSRINIZ]\r\nPkgLen=114\r\nINIFLG=0&1L\r\nNTFMBP=1&20L\r\nNTFEML=21&60L\r\n"
    "CTFTYP=81&3L\r\nLGNNAM=84&30L\r\n"
    "[QVCODCHKX]\r\nPkgLen=10\r\nCHKCOD=0&10L\r\n"
    "[NTSETUSRX]\r\nPkgLen=97\r\nLGNNAM=0&30L\r\nCTFTYP=30&3L\r\nCTFIDC=33&4L\r\n"
    "NEWLGN=37&30L\r\nLGNPWD=67&30L\r\n"
    "[NTSETUSRZ]\r\nPkgLen=1\r\nSUCFLG=0&1L\r\n"
    "[CTCTFQRYX1]\r\nPkgLen=21\r\nQRYMOD=0&1L\r\nUKYNBR=1&20L\r\n"
    "[CTCTFQRYZ1]\r\nPkgLen=80\r\nMOBTEL=0&20L\r\nEMLADR=20&60L\r\n";

constexpr int kContactQueryCode = 2021;
constexpr int kCodeCheckCode = 2022;
constexpr int kUserInitCode = 2023;

// A field's value without the blanks that pad it; a password without the 0x0C the client puts
// in front of it.
std::string Field(const FixedWidthRecord& record, const char* name) {
  const auto found = record.find(name);
  if (found == record.end()) return std::string();
  std::string value = found->second;
  value.erase(value.find_last_not_of(' ') + 1);
  if (!value.empty() && value.front() == '\x0C') value.erase(0, 1);
  return value;
}

FixedWidthReply Refused(BankRefusal refusal) { return {.refusal = refusal}; }

const NewUser* FindNewUser(const std::string& who) {
  for (const NewUser& user : NewUsers()) {
    if (user.userNumber == who || platform::AsciiEqualNoCase(user.loginName, who)) return &user;
  }
  return nullptr;
}

bool LoginNameTaken(const std::string& name) {
  return FindUser(name) != nullptr || FindNewUser(name) != nullptr;
}

}  // namespace

const std::vector<NewUser>& NewUsers() {
  static const std::vector<NewUser> users = {
      {"U0009", "N0000009", "13800138009", "zhou@acme.example", "P01", "1234"},
  };
  return users;
}

const std::vector<KeyContact>& KeyContacts() {
  static const std::vector<KeyContact> contacts = {
      {"KEY0077", "13912345677", "zhao@acme.example"},
  };
  return contacts;
}

std::vector<std::string> AccountChanges(HostSim& host) {
  std::vector<std::string> accepted;
  host.WithState([&accepted](HostState& state) {
    if (state.accounts) accepted = state.accounts->accepted;
  });
  return accepted;
}

void RegisterAccountTransactions(HostSim& host) {
  AddFixedWidthDefinitions(host, kAccountDefinitions);
  for (int code : {kContactQueryCode, kCodeCheckCode, kUserInitCode}) {
    ServeFixedWidthCode(host, code);
  }
  auto changes = std::make_shared<AccountTransactions>();
  host.WithState([changes](HostState& state) { state.accounts = changes; });

  // The current password as the user types it into the login dialog, or as the silent login
  // sends it.
  ServeFixedWidth(host, "NTMDFPWD", [changes](const FixedWidthRequest& request) {
    const FixedWidthRecord change = FirstRecord(request, "NTMDFPWDX");
    const TestUser* user = FindUser(Field(change, "LGNNAM"));
    if (user == nullptr) return Refused(BankRefusal::kUnknownUser);
    const std::string current = Field(change, "LGNPWD");
    if (current != user->typedPassword && current != user->password) {
      return Refused(BankRefusal::kWrongPassword);
    }
    changes->accepted.push_back("NTMDFPWD " + user->loginName);
    return FixedWidthReply{};
  });
  ServeFixedWidth(host, "NTMDFLGN", [changes](const FixedWidthRequest& request) {
    const FixedWidthRecord change = FirstRecord(request, "NTMDFLGNX");
    const TestUser* user = FindUser(Field(change, "LGNNAM"));
    if (user == nullptr) return Refused(BankRefusal::kUnknownUser);
    const std::string name = Field(change, "NEWLGN");
    if (LoginNameTaken(name)) return Refused(BankRefusal::kLoginNameTaken);
    changes->accepted.push_back("NTMDFLGN " + user->loginName + " " + name);
    return FixedWidthReply{};
  });
  ServeFixedWidth(host, "NTUSRINI", [](const FixedWidthRequest& request) {
    const NewUser* user = FindNewUser(Field(FirstRecord(request, "NTUSRINIX"), "LGNNAM"));
    FixedWidthReply reply;
    if (user == nullptr) {
      reply.sections["NTUSRINIZ"] = {{{"INIFLG", "N"}}};
      return reply;
    }
    reply.sections["NTUSRINIZ"] = {{{"INIFLG", "Y"},
                                    {"NTFMBP", user->mobile},
                                    {"NTFEML", user->email},
                                    {"CTFTYP", user->documentType},
                                    {"LGNNAM", user->loginName}}};
    return reply;
  });
  ServeFixedWidth(host, "QVCODCHK", [changes](const FixedWidthRequest& request) {
    if (Field(FirstRecord(request, "QVCODCHKX"), "CHKCOD") != kVerificationCode) {
      return Refused(BankRefusal::kWrongCode);
    }
    changes->accepted.push_back("QVCODCHK");
    return FixedWidthReply{};
  });
  ServeFixedWidth(host, "NTSETUSR", [changes](const FixedWidthRequest& request) {
    const FixedWidthRecord setting = FirstRecord(request, "NTSETUSRX");
    const NewUser* user = FindNewUser(Field(setting, "LGNNAM"));
    if (user == nullptr) return Refused(BankRefusal::kUnknownUser);
    if (Field(setting, "CTFIDC") != user->documentTail) {
      return Refused(BankRefusal::kWrongDocument);
    }
    const std::string name = Field(setting, "NEWLGN");
    if (LoginNameTaken(name)) return Refused(BankRefusal::kLoginNameTaken);
    changes->accepted.push_back("NTSETUSR " + user->userNumber + " " + name);
    FixedWidthReply reply;
    reply.sections["NTSETUSRZ"] = {{{"SUCFLG", "Y"}}};
    return reply;
  });
  ServeFixedWidth(host, "CTCTFQRY", [](const FixedWidthRequest& request) {
    const std::string key = Field(FirstRecord(request, "CTCTFQRYX1"), "UKYNBR");
    for (const KeyContact& contact : KeyContacts()) {
      if (contact.keyNumber != key) continue;
      FixedWidthReply reply;
      reply.sections["CTCTFQRYZ1"] = {{{"MOBTEL", contact.mobile}, {"EMLADR", contact.email}}};
      return reply;
    }
    return Refused(BankRefusal::kNoKeyContact);
  });
}

}  // namespace hostsim
