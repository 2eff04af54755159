#include "hostsim/session/host_handshake.h"

#include "comm/crypto/crypto_primitives.h"

namespace hostsim {
namespace {

constexpr size_t kRandomSize = 32;
constexpr size_t kSealedPreMasterSize = 128;  // the host's 1024-bit key

// The key exchange's answer when the host cannot take the client's key.
std::string KeyRefused() { return ReplyWriter().Bytes(std::string(26, '\x01')).Finish(); }

std::string ExchangeChain(RequestReader& request, HostState& state) {
  // A client that kept this host's chain names it: the host then leaves the chain out.
  const int32_t number = request.Int32();
  const bool kept = number != 0 && number == state.identity.ChainNumber();
  // Every handshake opens a new session; the reply's frame names it to the client.
  state.session = state.nextSession++;
  ClientSession& session = state.sessions[state.session];
  session.clientRandom = request.Bytes(kRandomSize);
  request.String();  // client information
  session.serverRandom = qvcom::MakeTimedRandom(kRandomSize);
  std::string signature = state.identity.Sign(session.serverRandom);
  if (state.faults.badSignature) signature[7] ^= 0x5A;
  const std::string chain = kept ? std::string() : state.identity.ChainDer();
  return ReplyWriter()
      .Int32(kept ? 1 : 0)
      .Bytes(session.serverRandom)
      .Bytes(signature)
      .Int32(static_cast<uint32_t>(chain.size()))
      .Bytes(chain)
      .String(state.sessionProperties)
      .Finish();
}

std::string ExchangeKey(RequestReader& request, HostState& state) {
  const auto found = state.sessions.find(state.session);
  if (found == state.sessions.end()) return KeyRefused();
  ClientSession& session = found->second;
  const std::string keyData = request.Rest();
  const std::string preMaster = state.identity.Decrypt(keyData.substr(0, kSealedPreMasterSize));
  if (preMaster.size() != 46) return KeyRefused();
  const std::string keyBlock =
      qvcom::Prf(preMaster, state.keyExpansionLabel, session.clientRandom + session.serverRandom);
  auto cipher = std::make_unique<qvcom::CSessionCipher>(
      qvcom::CCipherKey(qvcom::kCipherModeRc5Cbc, keyBlock.substr(0, 16)));
  const std::string check = cipher->Decrypt(keyData.substr(kSealedPreMasterSize));
  const bool matches = check.size() == 16 && check.substr(8) == session.serverRandom.substr(0, 8);
  const std::string proof = qvcom::MakeTimedRandom(8) + session.clientRandom.substr(0, 8);
  const std::string answer = cipher->Encrypt(proof);
  if (matches) {
    session.cipher = std::move(cipher);
    ++state.handshakes;
  }
  return ReplyWriter().Bytes(std::string{matches ? '\0' : '\x01', '\0'}).Bytes(answer).Finish();
}

}  // namespace

void RegisterHandshake(HostState& state) {
  state.transactions[4220] = ExchangeChain;
  state.transactions[4221] = ExchangeKey;
}

}  // namespace hostsim
