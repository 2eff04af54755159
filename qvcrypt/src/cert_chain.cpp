// The bank host's certificate chain: trust check and stored chain.
#include "cert_chain.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <climits>

#include "crypt_error.h"
#include "crypto_context.h"
#include "qvplatform/file_system.h"
#include "setting_path.h"

namespace qvcrypt {
namespace {

using StorePtr = std::unique_ptr<X509_STORE, OpenSslFree<X509_STORE, X509_STORE_free>>;
using StoreCtxPtr =
    std::unique_ptr<X509_STORE_CTX, OpenSslFree<X509_STORE_CTX, X509_STORE_CTX_free>>;

// A stack that only lends its certificates (they stay owned by the caller's list).
struct StackFree {
  // sk_X509_free releases just the stack itself. sk_X509_pop_free would also free the
  // certificates, which the caller's X509Ptr list frees later, so each would be freed twice.
  void operator()(STACK_OF(X509) * stack) const { sk_X509_free(stack); }
};
using LendingStackPtr = std::unique_ptr<STACK_OF(X509), StackFree>;

// Matches the start of a PEM block of whatever label, so a roots file that opens with another kind
// of block is still read as PEM and not as DER.
constexpr char kPemBegin[] = "-----BEGIN";

platform::FileSystem& Files() { return platform::DefaultFileSystem(); }

// One DER certificate at the front of the bytes and the number of bytes it took, or nothing.
X509Ptr ParseFrontCertificate(std::string_view der, size_t* used) {
  X509Ptr certificate(X509_new_ex(CryptoAlgorithms().context, nullptr));
  if (!certificate) ThrowOpenSslError("cannot make a certificate");
  const unsigned char* start = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* p = start;
  X509* target = certificate.get();
  // A view longer than a long can express is clamped, since d2i_X509 needs just the front
  // certificate and not the total length.
  const long length =
      der.size() > static_cast<size_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(der.size());
  if (d2i_X509(&target, &p, length) == nullptr) {
    // d2i_X509 frees the object it was given when it fails.
    (void)certificate.release();
    // The callers raise their own CryptError for a null result, so the parser's entries must not
    // linger in the thread's error queue and turn up in a later, unrelated message.
    ERR_clear_error();
    return nullptr;
  }
  *used = static_cast<size_t>(p - start);
  // d2i_X509 moved p just past the certificate, so p - start is its encoded length. On failure
  // *used keeps the caller's value.
  return certificate;
}

// Collects the CERTIFICATE blocks in file order and skips blocks with other labels. A CERTIFICATE
// block whose content does not parse refuses the whole text instead of being dropped.
std::vector<X509Ptr> ParsePemCertificates(std::string_view text) {
  // Declared before the BIO, so it is destroyed after it and the text stays in place for as long
  // as the BIO may read from it.
  const std::string copy(text);
  BioPtr bio = ReadBio(copy);
  std::vector<X509Ptr> certificates;
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long length = 0;
  while (PEM_read_bio(bio.get(), &name, &header, &data, &length) == 1) {
    // The DER bytes are copied and the label compared before the three buffers are freed.
    // PEM_read_bio allocates new ones on each round, so they must be released even for a skipped
    // block.
    const std::string der(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    const bool isCertificate = std::string_view(name) == PEM_STRING_X509;
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    if (!isCertificate) continue;
    size_t used = 0;
    X509Ptr certificate = ParseFrontCertificate(der, &used);
    if (!certificate) {
      throw CryptError("certificate " + std::to_string(certificates.size() + 1) +
                       " of the PEM text is not readable");
    }
    certificates.push_back(std::move(certificate));
  }
  // The loop ends when PEM_read_bio finds no further block, which leaves a "no start line" entry
  // in the queue even after a good read.
  ERR_clear_error();
  return certificates;
}

std::string StoredChainPath() { return SettingPath(kCertChainFileSetting); }

}  // namespace

std::vector<X509Ptr> SplitDerChain(std::string_view der) {
  if (der.empty()) throw CryptError("the certificate chain is empty");
  std::vector<X509Ptr> certificates;
  // Each round parses the front certificate and cuts it off: with certificates of 900 and 1100
  // bytes, the view shrinks from 2000 to 1100 to 0. Leftover bytes that form no certificate make
  // the whole chain fail. The test for used == 0 guarantees that every round makes progress.
  while (!der.empty()) {
    size_t used = 0;
    X509Ptr certificate = ParseFrontCertificate(der, &used);
    if (!certificate || used == 0) {
      throw CryptError("certificate " + std::to_string(certificates.size() + 1) +
                       " of the chain is not readable");
    }
    certificates.push_back(std::move(certificate));
    der.remove_prefix(used);
  }
  return certificates;
}

std::vector<X509Ptr> ParseRootCertificates(std::string_view bytes) {
  std::vector<X509Ptr> roots = bytes.find(kPemBegin) != std::string_view::npos
                                   ? ParsePemCertificates(bytes)
                                   : SplitDerChain(bytes);
  // Reached with an empty list when PEM text holds no CERTIFICATE block. Empty input takes the DER
  // way and is already refused by SplitDerChain.
  if (roots.empty()) throw CryptError("the bank's root file holds no certificate");
  return roots;
}

std::vector<X509Ptr> ConfiguredBankRoots() {
  const std::string path = SettingPath(kBankRootsSetting);
  std::string bytes;
  const platform::FsStatus status = Files().ReadFile(path, &bytes);
  if (!status.ok()) {
    throw CryptError("no bank root certificate is configured (setting " +
                     std::string(kBankRootsSetting) + "): " + status.error());
  }
  try {
    return ParseRootCertificates(bytes);
  } catch (const CryptError& error) {
    // ParseRootCertificates knows only the bytes, so the path is added here to tell the operator
    // which file to look at.
    throw CryptError(std::string(error.what()) + ": " + path);
  }
}

void VerifyChain(std::string_view derChain, const std::vector<X509Ptr>& roots) {
  // Throws on empty input, so chain[0] below exists. Being declared first, the list is also
  // destroyed last, after the context and the stack that point into it.
  const std::vector<X509Ptr> chain = SplitDerChain(derChain);
  StorePtr store(X509_STORE_new());
  LendingStackPtr untrusted(sk_X509_new_null());
  StoreCtxPtr context(X509_STORE_CTX_new_ex(CryptoAlgorithms().context, nullptr));
  if (!store || !untrusted || !context) ThrowOpenSslError("cannot set up the chain check");
  for (const X509Ptr& root : roots) {
    // The store takes its own reference to each root, so the caller's list keeps its ownership.
    // Only what is added here can anchor the chain.
    if (X509_STORE_add_cert(store.get(), root.get()) != 1) {
      ThrowOpenSslError("cannot take a bank root certificate");
    }
  }
  // Starts at 1 because chain[0] is the host's certificate, the one to be checked. The others go
  // in as untrusted: they may help to build a path but cannot end it.
  for (size_t i = 1; i < chain.size(); ++i) {
    if (sk_X509_push(untrusted.get(), chain[i].get()) <= 0) {
      ThrowOpenSslError("cannot set up the chain check");
    }
  }
  if (X509_STORE_CTX_init(context.get(), store.get(), chain[0].get(), untrusted.get()) != 1) {
    ThrowOpenSslError("cannot set up the chain check");
  }
  const int verified = X509_verify_cert(context.get());
  // The reason for a refusal is read from the context, not from the error queue, so clearing the
  // queue here loses nothing.
  ERR_clear_error();
  if (verified != 1) {
    throw CryptError(std::string("the host's certificate chain is not trusted: ") +
                     X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get())));
  }
}

std::string ChainId(std::string_view derChain) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(derChain.data(), derChain.size(), digest, &size, CryptoAlgorithms().sha256,
                 nullptr) != 1 ||
      size < kChainIdLength / 2) {
    ThrowOpenSslError("cannot digest the certificate chain");
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string id;
  // Each byte gives two digits, high half first, so four bytes fill the eight characters: 0x3F
  // becomes "3F". The size test above makes sure that the digest has those bytes.
  for (size_t i = 0; i < kChainIdLength / 2; ++i) {
    id += kDigits[digest[i] >> 4];
    id += kDigits[digest[i] & 0x0F];
  }
  return id;
}

// Packs the first four characters, not the value of the hexadecimal digits. "3FA0" has the bytes
// 33 46 41 30 and gives 0x30414633, which is 809584179. A shorter identifier leaves the upper
// bytes zero, and an empty one gives 0.
int32_t ChainNumber(std::string_view chainId) {
  uint32_t number = 0;
  for (size_t i = 0; i < 4 && i < chainId.size(); ++i) {
    number |= static_cast<uint32_t>(static_cast<unsigned char>(chainId[i])) << (8 * i);
  }
  return static_cast<int32_t>(number);
}

std::optional<std::string> ReadStoredChain() {
  const std::string path = StoredChainPath();
  if (!Files().Exists(path)) return std::nullopt;
  std::string bytes;
  const platform::FsStatus status = Files().ReadFile(path, &bytes);
  if (!status.ok()) throw CryptError(status.error());
  // An empty file counts as no stored chain, just like a missing one. Only a file that exists and
  // cannot be read is an error.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// Does not check the chain; callers must have passed it through VerifyChain first, or
// ReadStoredChain would hand out an untrusted one.
void StoreChain(std::string_view derChain) {
  const platform::FsStatus status = Files().WriteFile(StoredChainPath(), derChain, 0644);
  if (!status.ok()) throw CryptError(status.error());
}

void ClearStoredChain() {
  const std::string path = StoredChainPath();
  if (!Files().Exists(path)) return;
  const platform::FsStatus status = Files().DeleteFile(path);
  if (!status.ok()) throw CryptError(status.error());
}

}  // namespace qvcrypt
