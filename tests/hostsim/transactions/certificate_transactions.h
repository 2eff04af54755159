// The host's certificate transactions, 2015 to 2019: the certificate log-in (2015) and the
// binding of a certificate (2016) with their signed, packed requests, the renewal (2017), the
// download of the user's certificates (2018) and the renewal status (2019).
//
//   2015, 2016  interface, name, package, time stamp (8 bytes), envelope (string), data (string)
//   2017        name, renewal request (string), time stamp, envelope, data
//   2018, 2019  name
//
// A code with a script answers what is scripted for it: a non-zero return code with its message,
// and after it (return code 0, or the renewal a positive log-in code announces) one string,
// either the scripted bytes or a package of the scripted sections written by the fixed-width
// definitions (fixed_width_calls.h). 2017 answers no string.
//
// Without a script the codes are the bank's own. 2015 and 2016 are signed requests of a user's
// key: the login name and password of the package (NTUSRLGNX, NTSETRLTX) must be a test user's
// (login_transactions.h), else NCB0001; the certificate (the data) one that the bank's authority,
// the test PKI's root, issued (else NCB0012), and the signature its key's (else NCB0011;
// signed_request_check.h). Each key is tied to the login names of the test users that hold it
// with the association status "F"; the association ties more.
//
//   2015  a key tied to the user: the host login's reply (LoginReply); otherwise NCB3101, on
//         which the client asks for the association
//   2016  the association: NTSETRLTZ with the user's AUTSTS, LGNNAM and USRNAM; "F" ties the key
//         to the user at once, "A" (the company's approval awaited) ties nothing
//
// 2017 to 2019 are served over the bank's records of the users' keys (the name is the key
// number), with its certificate authority (certificate_issuer.h):
//
//   2019  the key's state, CETSTS of CTFCESTSZ1
//   2018  the key's latest certificates in CTFCEDNLZ1 (SIGCLN, SIGCET, ENCCLN, ENCCET, ENCKLN,
//         ENCKEY); a certificate waiting for its download (FRMINIFIN, FRMUPTFIN) is then
//         downloaded (FRMINIDNL, FRMUPTDNL)
//   2017  a renewal of a downloaded certificate (FRMINIDNL, FRMUPTDNL) for the same key: the
//         request signed by the key of the certificate the bank issued, the data that
//         certificate; it then waits for the bank's approval (FRMINIUPT)
//
// A new key's application (its certificate request) waits for the approval too (FRMINIREQ); the
// approval issues the certificates (FRMINIFIN, FRMUPTFIN). Refusals answer return code -1 with
// the bank's message in its language (bank_refusals.h): NCB0006 a key the bank does not know,
// NCB0007 no certificate issued yet, NCB0008 no renewal in the key's state, NCB0009 a renewal
// request not signed by the key of the certificate, NCB0010 a renewal for another certificate
// than the bank's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostsim/transactions/certificate_issuer.h"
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
  std::string package;       // 2015, 2016: the package as sent (what the signature covers)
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

// The bank's record of a user's key.
struct BankKeyRecord {
  std::string state;              // CETSTS, e.g. "FRMINIDNL"
  IssuedCertificates issued;      // the latest certificates issued; empty before the first
  bool awaitingApproval = false;  // an application or renewal waits for the approval
};

// A key whose certificate the bank issued before (DER, as the key holds it), downloaded.
void RegisterIssuedKey(HostSim& host, const std::string& keyNumber, const std::string& certificate);
// A new key's application: its certificate request (DER or PEM, as the key store tool makes it);
// std::runtime_error when the key did not sign it.
void ReceiveKeyApplication(HostSim& host, const std::string& keyNumber, const std::string& request);
// The bank approves what waits for the key and issues its certificates; false when nothing waits.
bool ApproveKeyCertificate(HostSim& host, const std::string& keyNumber);
std::optional<BankKeyRecord> BankKey(HostSim& host, const std::string& keyNumber);

}  // namespace hostsim
