// The host's certificate transactions, 2015 to 2019: the certificate log-in (2015) and the
// binding of a certificate (2016) with their signed, packed requests, the renewal (2017), the
// download of the user's certificates (2018) and the renewal status (2019).
//
//   2015, 2016  interface, name, package, time stamp (8 bytes), envelope (string), data (string)
//   2017        name, renewal request (string), time stamp, envelope, data
//   2018, 2019  name
//
// Each code answers what is scripted for it: a non-zero return code with its message, and after
// it (return code 0, or the renewal a positive log-in code announces) one string, either the
// scripted bytes or a package of the scripted sections written by the fixed-width definitions
// (fixed_width_calls.h). 2017 answers no string. Without a script a code answers return code 0
// and an empty package (2017: nothing).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostsim/transactions/fixed_width_calls.h"

namespace hostsim {

class HostSim;

struct CertificateReply {
  int returnCode = 0;
  std::string message{};
  // The string after the message: a package of these sections, or else the bytes.
  std::optional<FixedWidthSections> package{};
  std::string bytes{};
};

struct CertificateRequest {
  int code = 0;
  std::string interfaceName;  // 2015, 2016
  std::string name;
  FixedWidthRequest record;  // 2015, 2016: the package as the host read it
  std::string renewal;       // 2017
  std::string timeStamp;     // 8 bytes; 2015 to 2017
  std::string envelope;      // 2015 to 2017
  std::string data;          // 2015 to 2017
  bool complete = false;     // nothing was left over or missing
};

void RegisterCertificateTransactions(HostSim& host);
void ScriptCertificateReply(HostSim& host, int code, CertificateReply reply);
std::vector<CertificateRequest> CertificateRequests(HostSim& host);

}  // namespace hostsim
