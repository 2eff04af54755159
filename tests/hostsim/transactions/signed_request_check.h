// The bank's check of a request that a user's certificate key signed (the certificate login and
// the key association): the certificate the request carries must be one the bank's authority
// (the test PKI's root) issued, and the request's signature must verify under its key. The
// signature covers the request's package followed by its 8-byte time stamp; keys that sign the
// content itself send the bare signature (RSA, PKCS #1 v1.5 over SHA-256). Keys that show what
// they sign send a signature blob ("#ZRTSIGN#") over a trade envelope whose text the request does
// not carry: its signature is not checked, the certificate is.
#pragma once

#include <string>

namespace hostsim {

enum class SignedRequestCheck { kValid, kNotIssuedByTheBank, kBadSignature };

SignedRequestCheck CheckSignedRequest(const std::string& pkiFolder, const std::string& certificate,
                                      const std::string& signedBytes, const std::string& envelope);

}  // namespace hostsim
