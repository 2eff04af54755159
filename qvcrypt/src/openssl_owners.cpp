// Memory BIOs for the certificate and key code.
#include "openssl_owners.h"

#include <climits>

#include "crypt_error.h"
#include "crypto_context.h"

namespace qvcrypt {

BioPtr ReadBio(const std::string& bytes) {
  // BIO_new_mem_buf takes an int, and a negative length would make it measure the data with
  // strlen; larger inputs are therefore refused before the cast.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw CryptError("the input is too large");
  BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  if (!bio) ThrowOpenSslError("cannot make a memory BIO");
  return bio;
}

BioPtr WriteBio() {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio) ThrowOpenSslError("cannot make a memory BIO");
  return bio;
}

std::string BioBytes(BIO* bio) {
  char* data = nullptr;
  // The pointer leads into the BIO's own memory, so the bytes are copied out before the BIO is
  // freed.
  const long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

}  // namespace qvcrypt
