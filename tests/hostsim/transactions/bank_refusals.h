// The bank's refusals, each a host error code with its text in the three languages a client is
// installed in. The client shows a refusal as the bank writes it: the code, a colon, one blank and
// the text ("NCB0006: ..."), which it does not take for a message of its own (that form has a
// blank right after the code), so the text reaches the operator whole.
//
// A refusal travels as the message of a reply packet (the certificate family) or as the error
// message of a fixed-width package. Either way it is in the host's code page, 936 (GBK), as every
// text a bank host writes: the client reads host texts in that code page and turns them into its
// own language (traditional characters for a Traditional Chinese installation). The demo bank
// writes each language's own characters, traditional ones in code page 936 too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hostsim/session/host_state.h"
#include "qvplatform/registry.h"

namespace hostsim {

enum class BankRefusal {
  kLoginRefused,            // NCB0001
  kWrongPassword,           // NCB0002
  kLoginNameTaken,          // NCB0003
  kWrongCode,               // NCB0004
  kWrongDocument,           // NCB0005
  kUnknownUser,             // NCB0006
  kNoKeyContact,            // NCB0006
  kUnknownKey,              // NCB0006, the key number as %1
  kNotIssuedYet,            // NCB0007
  kNoRenewalInState,        // NCB0008, the state as %1
  kRenewalNotSigned,        // NCB0009
  kNotTheBanksCertificate,  // NCB0010
  kBadSignature,            // NCB0011
  kNotIssuedByTheBank,      // NCB0012
  kKeyNotTied,              // NCB3101: the login engine then ties the key to the user
};

// The refusal's code ("NCB0006").
std::string RefusalCode(BankRefusal refusal);
// "NCB0006: " and the text in the language, %1 filled with value, in UTF-8.
std::string RefusalUtf8(BankLanguage language, BankRefusal refusal, std::string_view value = {});
// The same as the host writes it, a reply packet's message or a package's error message: in
// code page 936.
std::string HostRefusal(BankLanguage language, BankRefusal refusal, std::string_view value = {});

// The language of an installation's Language value ("Simplified Chinese", "Traditional Chinese",
// "English"); nothing for another name.
std::optional<BankLanguage> BankLanguageNamed(std::string_view name);
// The language of the installation that the registry holds (the Language value of its
// Application key), as the manager of that installation reads it; Simplified Chinese without
// one.
BankLanguage InstallationLanguage(platform::Registry& registry);

}  // namespace hostsim
