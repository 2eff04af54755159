/*
 * Adapts four C entry points of the crypto module to the chain source that the handshake asks. The
 * constructor binds them all or throws, so the methods call the pointers without testing them.
 */
#include "comm/session/crypto_chain_source.h"

#include <cstring>
#include <stdexcept>

#include "comm/channel/channel_messages.h"
#include "framework/bindings/ordinal_binder.h"

namespace qvcom {

CryptoChainSource::CryptoChainSource(void* cryptModule) {
  OrdinalBinder binder(cryptModule);
  binder.Bind(kQvCryptOrdGetCertChain, getCertChain_);
  binder.Bind(kQvCryptOrdGetCertChainId, getCertChainId_);
  binder.Bind(kQvCryptOrdClearCertChain, clearCertChain_);
  binder.Bind(kQvCryptOrdFreeBuffer, freeBuffer_);
  if (!binder.missing().empty()) throw std::runtime_error(ChannelMessage(kCryptEntriesMissing));
}

std::string CryptoChainSource::ChainId(const std::string& host) {
  char id[kQvCryptChainIdOutSize] = {};
  // The zeroed buffer and strnlen bound the text even if the library fills every byte or writes
  // nothing. The length matters: ChainNumber accepts exactly 8 characters.
  getCertChainId_(host.c_str(), id);
  return std::string(id, strnlen(id, sizeof id));
}

std::optional<std::string> CryptoChainSource::StoredChain(int32_t number) {
  char* chain = nullptr;
  int32_t length = 0;
  const bool found = getCertChain_(number, &chain, &length) != 0 && chain != nullptr;
  std::optional<std::string> stored;
  if (found && length > 0) stored.emplace(chain, static_cast<size_t>(length));
  // The library's buffer is released after the copy, and also when the call reported no chain but
  // still set the pointer.
  if (chain != nullptr) freeBuffer_(chain);
  return stored;
}

void CryptoChainSource::ClearStoredChain() { clearCertChain_(); }

}  // namespace qvcom
