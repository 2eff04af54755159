#include "comm/session/crypto_chain_source.h"

#include <cstring>
#include <stdexcept>

#include "comm/channel/channel_messages.h"
#include "qvplatform/modules.h"

namespace qvcom {
namespace {

template <typename Fn>
bool Bind(void* module, unsigned ordinal, Fn* entry) {
  *entry = reinterpret_cast<Fn>(
      platform::BindByOrdinal(static_cast<platform::ModuleHandle>(module), ordinal));
  return *entry != nullptr;
}

}  // namespace

CryptoChainSource::CryptoChainSource(void* cryptModule) {
  bool all = Bind(cryptModule, kQvCryptOrdGetCertChain, &getCertChain_);
  all &= Bind(cryptModule, kQvCryptOrdGetCertChainId, &getCertChainId_);
  all &= Bind(cryptModule, kQvCryptOrdClearCertChain, &clearCertChain_);
  all &= Bind(cryptModule, kQvCryptOrdFreeBuffer, &freeBuffer_);
  if (!all) throw std::runtime_error(ChannelMessage(kCryptEntriesMissing));
}

std::string CryptoChainSource::ChainId(const std::string& host) {
  char id[kQvCryptChainIdOutSize] = {};
  getCertChainId_(host.c_str(), id);
  return std::string(id, strnlen(id, sizeof id));
}

std::optional<std::string> CryptoChainSource::StoredChain(int32_t number) {
  char* chain = nullptr;
  int32_t length = 0;
  const bool found = getCertChain_(number, &chain, &length) != 0 && chain != nullptr;
  std::optional<std::string> stored;
  if (found && length > 0) stored.emplace(chain, static_cast<size_t>(length));
  if (chain != nullptr) freeBuffer_(chain);
  return stored;
}

void CryptoChainSource::ClearStoredChain() { clearCertChain_(); }

}  // namespace qvcom
