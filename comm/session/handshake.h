// The channel handshake: it authenticates the host and sets up the session key.
//
//   4220  client: chain number, 32-byte client random, client information
//         host:   stored-chain flag, 32-byte server random, 128-byte signature of the server
//                 random (RSA, SHA-1) by the host's certificate, the chain (DER certificates,
//                 the host's own first; absent when the client's stored chain is current), the
//                 session properties
//   4221  client: the 46-byte pre-master secret under the host certificate's RSA key (PKCS #1
//                 v1.5), then a 24-byte check block under the session key: 8 random bytes and
//                 the first 8 bytes of the server random
//         host:   result flag, key-compatibility flag, 24 bytes that decrypt to 8 bytes and the
//                 first 8 bytes of the client random
//
// Session key: the first 16 bytes of the TLS 1.0 key expansion (crypto_primitives.h) of the pre-
// master secret with the label of the setting ChannelKeyExpansionLabel (shared with the host) and
// client random + server random as seed. Both exchanges travel in plain frames; on success the
// channel turns secure. Failures are TIoException; the certificate, key and cipher failures come
// out as "QVCM171 Handshake err:%1 ;" followed by their text, and so does a pre-master secret
// that the host's key cannot encrypt (the request is then never sent).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "comm/channel/host_channel.h"
#include "comm/codec/host_text_converter.h"

namespace qvcom {

inline constexpr char kKeyExpansionLabelSetting[] = "ChannelKeyExpansionLabel";

// The crypto library's stored host chain, named to the host so that it need not send it again.
class StoredChainSource {
 public:
  virtual ~StoredChainSource() = default;
  // The stored chain's identifier for the host; 8 characters when a chain is stored.
  virtual std::string ChainId(const std::string& host) = 0;
  // The stored chain of the number, or nothing.
  virtual std::optional<std::string> StoredChain(int32_t number) = 0;
  // Forgets the stored chain.
  virtual void ClearStoredChain() = 0;
};

struct HandshakeContext {
  std::string host;
  // "CNAME", "CPUID", "LIP", "MAC": sent as key=value entries in key order joined by " ;".
  const std::map<std::string, std::string>* clientInformation = nullptr;
  // The 4220 reply's properties are merged into it.
  std::map<std::string, std::string>* sessionProperties = nullptr;
  HostTextConverter* converter = nullptr;
  StoredChainSource* chains = nullptr;
};

// Runs the whole handshake on the channel (holding its lock).
void Handshake(CHostChannel& channel, const HandshakeContext& context);

// The chain number of an identifier: its first four bytes read little-endian when it has exactly
// 8 characters, else 0.
int32_t ChainNumber(const std::string& chainId);

}  // namespace qvcom
