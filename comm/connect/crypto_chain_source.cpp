/*
 * Wraps four entries of the crypto module as the stored-chain source that the handshake asks,
 * copying what the library returns into std::string so that callers never hold library memory.
 */
#include "comm/connect/crypto_chain_source.h"

#include "comm/state/com_messages.h"
#include "comm/state/crypto_entry_points.h"
#include "framework/types/t_exception.h"

namespace qvcom {

CryptoChainSource::CryptoChainSource(void* cryptoModule) {
  bool all = BindCryptoEntry(cryptoModule, kQvCryptOrdGetCertChainId, &chainId_);
  // The &= does not short-circuit, so all four bindings are attempted before a missing one is
  // reported.
  all &= BindCryptoEntry(cryptoModule, kQvCryptOrdGetCertChain, &chain_);
  all &= BindCryptoEntry(cryptoModule, kQvCryptOrdClearCertChain, &clear_);
  all &= BindCryptoEntry(cryptoModule, kQvCryptOrdFreeBuffer, &free_);
  if (!all) throw TException(ComMessage(kCryptoEntriesMissingId));
}

std::string CryptoChainSource::ChainId(const std::string& host) {
  char id[kQvCryptChainIdOutSize] = {};
  if (chainId_(host.c_str(), id) == 0) return {};
  id[kQvCryptChainIdOutSize - 1] = '\0';
  return id;
}

std::optional<std::string> CryptoChainSource::StoredChain(int32_t number) {
  char* bytes = nullptr;
  int32_t length = 0;
  if (chain_(number, &bytes, &length) == 0 || bytes == nullptr || length <= 0) {
    // A failed call may still have handed out a buffer, so it goes back to the library here too,
    // as a null pointer when there was none.
    free_(bytes);
    return std::nullopt;
  }
  std::string chain(bytes, static_cast<size_t>(length));
  free_(bytes);
  return chain;
}

void CryptoChainSource::ClearStoredChain() { clear_(); }

}  // namespace qvcom
