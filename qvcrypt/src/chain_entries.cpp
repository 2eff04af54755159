// Entries of the bank host's certificate chain (cert_chain.h): the trust check against the bank's
// configured roots (5), which keeps the trusted chain, the stored chain's identifier (12) and
// bytes (11), and its removal (7).
#include "cert_chain.h"
#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt::entries {

int32_t VerifyCertChain(const char* derChain, int32_t length) {
  return RunFlagEntry([&] {
    const std::string_view chain = InputBytes(derChain, length);
    VerifyChain(chain, ConfiguredBankRoots());
    // Keeping the chain only spares the host from sending it again: a chain that cannot be kept
    // is still trusted.
    try {
      StoreChain(chain);
    } catch (const CryptError&) {
    }
  });
}

void ClearCertChain() {
  RunFlagEntry([] { ClearStoredChain(); });
}

int32_t GetCertChain(int32_t chainNumber, char** chain, int32_t* length) {
  if (chain != nullptr) *chain = nullptr;
  ClearLength(length);
  return RunFlagEntry([&] {
    if (chain == nullptr || length == nullptr) throw CryptError("no output pointer");
    const std::optional<std::string> stored = ReadStoredChain();
    if (!stored) throw CryptError("no certificate chain is stored");
    if (ChainNumber(ChainId(*stored)) != chainNumber) {
      throw CryptError("the stored certificate chain has another number than " +
                       std::to_string(chainNumber));
    }
    ReturnLibraryBuffer(*stored, chain, length);
  });
}

int32_t GetCertChainId(const char* hostName, char* out) {
  ClearText(out);
  return RunFlagEntry([&] {
    InputText(hostName, "host name");
    if (out == nullptr) throw CryptError("no output buffer");
    // One bank, one chain: every host of the bank presents the chain that was stored.
    const std::optional<std::string> stored = ReadStoredChain();
    const std::string id = stored ? ChainId(*stored) : std::string();
    int32_t ignored = 0;
    CopyToFixedBuffer(id, out, kQvCryptChainIdOutSize - 1, &ignored);
    out[id.size()] = '\0';
  });
}

}  // namespace qvcrypt::entries
