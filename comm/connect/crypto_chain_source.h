// The host chain that the crypto library keeps (it stores the chain its trust check accepted),
// named to the host at the handshake so that the host need not send it again: ordinals 12
// (GetCertChainId), 11 (GetCertChain), 7 (ClearCertChain) and 4 (FreeCryptBuffer) of the crypto
// module, bound when the source is made.
#pragma once

#include <optional>
#include <string>

#include "comm/session/handshake.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcom {

class CryptoChainSource : public StoredChainSource {
 public:
  // TException "QVCM104 ..." when the module lacks one of the four.
  explicit CryptoChainSource(void* cryptoModule);

  std::string ChainId(const std::string& host) override;
  std::optional<std::string> StoredChain(int32_t number) override;
  void ClearStoredChain() override;

 private:
  QvCryptGetCertChainIdFn chainId_ = nullptr;
  QvCryptGetCertChainFn chain_ = nullptr;
  QvCryptClearCertChainFn clear_ = nullptr;
  QvCryptFreeBufferFn free_ = nullptr;
};

}  // namespace qvcom
