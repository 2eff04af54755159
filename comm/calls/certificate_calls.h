// The certificate calls: the log-in of a user whose key holds a certificate, the binding of a
// certificate to a user, the renewal and its status, and the download of the user's
// certificates, on fixed transaction codes.
//
//   CertLogin        2015  code, "NTUSRLGN" (string, converted), name (string, converted), the
//                          request packed for "NTUSRLGN" (string, converted), time stamp
//                          (64-bit), envelope of the packed request under "QVNONE" (32-bit
//                          length, bytes), data (32-bit length, bytes), trailer
//   SetCertRelation  2016  the same for "NTSETRLT"
//   RenewCert        2017  code, name, renewal length (32-bit) and bytes, time stamp, envelope
//                          of the renewal bytes under "QVNONE", data
//   GetCert, GetDoubleCert  2018  code, name, no protection
//   NeedRenewCert    2019  code, name (the data block is not sent)
//
// A CertLogin reply with a positive return code carries certificates that the host renewed: one
// certificate (32-bit length, bytes) for a key with one, or a fixed-width package whose section
// CTFCEDNLZ1 holds the lengths SIGCLN, ENCCLN, ENCKLN and the bytes SIGCET, ENCCET, ENCKEY for
// a key with two. They are written to the key and the log-in ends with a text asking the user to
// restart. A stated length that is negative or longer than its field is refused as an invalid
// reply, and a key that refuses the write is reported (QVCM200), so that the user is never told
// to restart with certificates that were not written.
//
// A refusal of the host (a non-zero return code; a negative one for CertLogin) fails with the
// reply's message converted from the host into the thread's language, for every member alike.
#pragma once

#include <cstddef>
#include <string>

#include "comm/state/thread_global_data.h"

namespace qvcom {

// The reply as record text; the reply's USRNBR (NTUSRLGNZ) becomes the user number.
std::string CertLogin(ThreadGlobalData& state, const std::string& name, const std::string& data,
                      const std::string& recordText);
// The reply as record text.
std::string SetCertRelation(ThreadGlobalData& state, const std::string& name,
                            const std::string& data, const std::string& recordText);
void RenewCert(ThreadGlobalData& state, const std::string& name, const std::string& data,
               const std::string& renewalRequest);
// The renewal status CETSTS (section CTFCESTSZ1), at most as wide as its field.
std::string NeedRenewCert(ThreadGlobalData& state, const std::string& name);
std::string GetCert(ThreadGlobalData& state, const std::string& name);

struct DoubleCert {
  std::string signing;
  std::string encryption;
  std::string key;
};
DoubleCert GetDoubleCert(ThreadGlobalData& state, const std::string& name);

}  // namespace qvcom
