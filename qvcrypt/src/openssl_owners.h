// Owners of OpenSSL objects: each unique_ptr frees its object with OpenSSL's own free function.
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace qvcrypt {

template <typename T, auto Free>
struct OpenSslFree {
  void operator()(T* object) const { Free(object); }
};

using PkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, OpenSslFree<EVP_MD_CTX, EVP_MD_CTX_free>>;
using X509Ptr = std::unique_ptr<X509, OpenSslFree<X509, X509_free>>;
using X509NamePtr = std::unique_ptr<X509_NAME, OpenSslFree<X509_NAME, X509_NAME_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslFree<BIO, BIO_free_all>>;

// A read-only memory BIO over the bytes (which must outlive it); CryptError when none can be made.
BioPtr ReadBio(const std::string& bytes);
// An empty memory BIO to write into.
BioPtr WriteBio();
// Everything written into a memory BIO.
std::string BioBytes(BIO* bio);

}  // namespace qvcrypt
