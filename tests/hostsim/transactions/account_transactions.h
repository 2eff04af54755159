// The host's side of the base module's account dialogs, all fixed-width calls:
//
//   NTMDFPWD  2002  a logged-in user's new login password (NTMDFPWDX: LGNNAM, LGNPWD, NEWPWD)
//   NTMDFLGN  2002  a logged-in user's new login name (NTMDFLGNX: LGNNAM, NEWLGN)
//   NTUSRINI  2023  a new user asks for a verification code (NTUSRINIX: LGNNAM, the user number
//                   or login name) and learns the contact it went to, the identity document
//                   type and the current login name (NTUSRINIZ: INIFLG, NTFMBP, NTFEML, CTFTYP,
//                   LGNNAM)
//   QVCODCHK  2022  the check of a verification code (QVCODCHKX: CHKCOD)
//   NTSETUSR  2002  a new user's login name and password (NTSETUSRX: LGNNAM, CTFTYP, CTFIDC,
//                   NEWLGN, LGNPWD; NTSETUSRZ: SUCFLG)
//   CTCTFQRY  2021  the contact registered for a key (CTCTFQRYX1: QRYMOD, UKYNBR; CTCTFQRYZ1:
//                   MOBTEL, EMLADR)
//
// The host delivers every verification code as kVerificationCode. A refusal answers a host error
// (NCB0002 wrong current password, NCB0003 login name taken, NCB0004 wrong code, NCB0005 wrong
// document number, NCB0006 unknown user or key). Changes are recorded (AccountChanges); the
// login table of login_transactions.h stays as it is.
#pragma once

#include <string>
#include <vector>

namespace hostsim {

class HostSim;

inline constexpr char kVerificationCode[] = "135790";

// A user whom the bank registered and who never logged in.
struct NewUser {
  std::string userNumber;
  std::string loginName;  // the login name the bank gave (the user-number form "N..." or a name)
  std::string mobile;
  std::string email;
  std::string documentType;  // CTFTYP, a code of the system parameter section NCCTFTYP
  std::string documentTail;  // the last characters of the document number, CTFIDC
};

const std::vector<NewUser>& NewUsers();

// The contact registered for a key without certificate.
struct KeyContact {
  std::string keyNumber;
  std::string mobile;
  std::string email;
};

const std::vector<KeyContact>& KeyContacts();

// What the host accepted, in order: "NTMDFPWD <login>", "NTMDFLGN <login> <new name>",
// "NTSETUSR <user number> <new name>", "QVCODCHK".
std::vector<std::string> AccountChanges(HostSim& host);

void RegisterAccountTransactions(HostSim& host);

}  // namespace hostsim
