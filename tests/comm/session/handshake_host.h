// The host's side of the handshake for session tests: it answers 4220 with its signed random and
// chain and 4221 with the proof of the session key, on a scripted transport; faults are switches.
#pragma once

#include <optional>
#include <string>

#include "channel/scripted_transport.h"
#include "comm/channel/frame.h"
#include "comm/crypto/crypto_primitives.h"
#include "comm/crypto/session_cipher.h"
#include "qvplatform/settings.h"
#include "support/test_keys.h"

namespace comm_test {

// Each switch spoils one point of an otherwise correct handshake; the default values give a host
// that accepts the client.
struct HandshakeHostFaults {
  bool badSignature = false;
  int chainLengthSurplus = 0;  // the announced chain length exceeds the bytes sent by this much
  bool storedChainFlag = false;
  std::optional<std::string> keyAnswer{};  // replaces the 26-byte answer of 4221
  bool wrongProof = false;
};

// Called by the scripted transport once per frame. The 4220 exchange has to come first, because
// KeyReply derives the session key from the two randoms that ChainReply stored.
class HandshakeHost {
 public:
  HandshakeHost() : key_(MakeRsaKey(1024)), certificate_(SelfSignedDer(key_.get(), "host")) {}

  const std::string& Certificate() const { return certificate_; }
  HandshakeHostFaults faults;
  std::string properties = "CIP=10.0.0.9 ;SNO=42";
  std::string lastClientInformation;
  std::string lastChainNumber;

  std::string operator()(const std::string& frame) {
    const std::string packet = frame.substr(qvcom::kFrameHeaderSize);
    return FrameCode(frame) == 4220 ? ChainReply(packet) : KeyReply(packet);
  }

 private:
  // Packet layout: code in bytes 0-1, chain number in 2-5, client random in 6-37, length of the
  // client information in 38-41, then its text.
  std::string ChainReply(const std::string& packet) {
    lastChainNumber = packet.substr(2, 4);
    clientRandom_ = packet.substr(6, 32);
    // The length is big-endian. The casts to uint8_t keep a byte of 0x80 or more from being
    // sign-extended into the higher bytes.
    const uint32_t infoLength =
        static_cast<uint8_t>(packet[38]) << 24 | static_cast<uint8_t>(packet[39]) << 16 |
        static_cast<uint8_t>(packet[40]) << 8 | static_cast<uint8_t>(packet[41]);
    lastClientInformation = packet.substr(42, infoLength);
    serverRandom_ = qvcom::MakeTimedRandom(32);
    std::string signature = SignSha1(key_.get(), serverRandom_);
    if (faults.badSignature) signature[10] ^= 0x55;
    // With the stored-chain flag the host sends no certificate, so the client has to supply the
    // chain itself.
    const std::string chain = faults.storedChainFlag ? std::string() : certificate_;
    return Frame(
        0xFF, 0, 0x51,
        Reply(0, "",
              Int32(faults.storedChainFlag ? 1 : 0) + serverRandom_ + signature +
                  Int32(chain.size() + faults.chainLengthSurplus) + chain + String(properties)));
  }

  std::string KeyReply(const std::string& packet) {
    // Drops the 2 code bytes and the 4 trailing bytes. What remains is the 128-byte RSA block of a
    // 1024-bit key, followed by the 24 encrypted check bytes.
    const std::string keyData = packet.substr(2, packet.size() - 6);
    const std::string preMaster = RsaDecrypt(key_.get(), keyData.substr(0, 128));
    // Both sides must join the randoms in the same order, client before server, or their keys
    // differ.
    const std::string keyBlock =
        qvcom::Prf(preMaster, platform::ReadSetting("ChannelKeyExpansionLabel"),
                   clientRandom_ + serverRandom_);
    const qvcom::CSessionCipher cipher(
        qvcom::CCipherKey(qvcom::kCipherModeRc5Cbc, keyBlock.substr(0, 16)));
    const std::string check = cipher.Decrypt(keyData.substr(128));
    // The client shows that it has the key by returning the first 8 server random bytes in the
    // second half of the 16-byte check.
    const bool checked = check.size() == 16 && check.substr(8) == serverRandom_.substr(0, 8);
    std::string proof = "8bytes!!" + clientRandom_.substr(0, 8);
    // Byte 12 lies in the half that echoes the client random, so the change hits compared data and
    // not the filler in front.
    if (faults.wrongProof) proof[12] ^= 1;
    // Two flag bytes and 24 encrypted bytes make the normal 26-byte answer; a first byte of 1
    // refuses the key.
    const std::string answer =
        faults.keyAnswer.value_or(std::string(1, checked ? 0 : 1) + '\0' + cipher.Encrypt(proof));
    return Frame(0xFF, 0, 0x52, Reply(0, "", answer));
  }

  // Has to stay declared before certificate_, whose initializer uses the key: members are
  // initialized in declaration order.
  TestKey key_;
  std::string certificate_;
  std::string clientRandom_, serverRandom_;
};

}  // namespace comm_test
