// The rewrite of an expired-session message. A reply with return code -2 whose message begins
// "FSSC020" reports that the host no longer knows the session; the host names in brackets the
// outgoing address it sees now and the server that answered:
//
//   FSSC020 ...[current address]...[current server]...
//
// Compared with what the host said at log-in (the session properties "CIP" and "SNO"), the
// message is rewritten to tell the user why the session ended: the address changed, the server
// changed, or neither. A message of another form, or a session without "CIP" or "SNO", stays as
// the host wrote it.
#pragma once

#include <string>

namespace qvcom {

// message: the host's trimmed message text; loginAddress, loginServer: "CIP" and "SNO" of the
// session properties (empty when absent).
std::string RewriteSessionExpiry(const std::string& message, const std::string& loginAddress,
                                 const std::string& loginServer);

}  // namespace qvcom
