// The stored host chain as the crypto library keeps it, reached through the library's ordinals:
// 12 names the chain to the host, 11 hands it back by its number, 7 forgets it and 4 gives back
// the library's buffers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "comm/session/handshake.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcom {

class CryptoChainSource : public StoredChainSource {
 public:
  // Binds the four entries from the crypto module, which stays its owner's. A module that lacks
  // any of them raises std::runtime_error with "QVCM170 ..."
  // (ChannelMessage(kCryptEntriesMissing)).
  explicit CryptoChainSource(void* cryptModule);

  std::string ChainId(const std::string& host) override;
  std::optional<std::string> StoredChain(int32_t number) override;
  void ClearStoredChain() override;

 private:
  QvCryptGetCertChainFn getCertChain_ = nullptr;
  QvCryptGetCertChainIdFn getCertChainId_ = nullptr;
  QvCryptClearCertChainFn clearCertChain_ = nullptr;
  QvCryptFreeBufferFn freeBuffer_ = nullptr;
};

}  // namespace qvcom
