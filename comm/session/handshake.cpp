/*
 * Runs the two exchanges that give a channel its host certificate and session key. Handshake
 * creates the client random, ExchangeCertChain adds the server random and fills the channel's
 * chain, and ExchangeKey uses both randoms and the pre-master secret to derive the key and compare
 * it with the host. The order is fixed, because the second exchange encrypts with the certificate
 * the first one stored. The cipher is dropped on every failure, and the channel's mode changes
 * only after both exchanges succeed.
 */
#include "comm/session/handshake.h"

#include "comm/channel/channel_messages.h"
#include "comm/channel/frame.h"
#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/io_exception.h"
#include "comm/crypto/crypto_exception.h"
#include "comm/crypto/crypto_primitives.h"
#include "comm/crypto/key_holder.h"
#include "qvplatform/settings.h"

namespace qvcom {
namespace {

constexpr int kExchangeChain = 4220;
constexpr int kExchangeKey = 4221;
constexpr size_t kRandomSize = 32;
constexpr size_t kSignatureSize = 128;
constexpr size_t kPreMasterSize = 46;
constexpr size_t kSessionKeySize = 16;
// Two flag bytes and 24 encrypted bytes.
constexpr size_t kKeyAnswerSize = 26;
// The label that whitens the pre-master secret's random bytes; local to the client.
constexpr char kPreMasterLabel[] = "QVCom pre-master!";

// Values that pass between the steps: the client random is needed in both exchanges, the server
// random comes out of the first, and the pre-master secret is set between them.
struct HandshakeValues {
  std::string clientRandom;
  std::string serverRandom;
  std::string preMaster;
};

// The entries {CNAME: pc1, MAC: 00} give "CNAME=pc1 ;MAC=00"; a null map gives an empty text.
std::string ClientInformationText(const std::map<std::string, std::string>* information) {
  std::string text;
  if (information == nullptr) return text;
  for (const auto& [key, value] : *information) {
    if (!text.empty()) text += " ;";
    text += key + "=" + value;
  }
  return text;
}

// Splits at " ;" and at the first "=" of each entry, overwriting keys that exist already. "a=1
// ;b=x=y" sets a to "1" and b to "x=y"; entries without "=" are skipped. A null map means the
// caller does not want the properties.
void MergeProperties(const std::string& text, std::map<std::string, std::string>* properties) {
  if (properties == nullptr) return;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(" ;", start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    if (const size_t equals = entry.find('='); equals != std::string::npos)
      (*properties)[entry.substr(0, equals)] = entry.substr(equals + 1);
    // Steps over the two separator characters; after the last entry this lies beyond the text and
    // ends the loop.
    start = end + 2;
  }
}

// The reader of a reply that passed its check and carries return code 0.
CHostPkgReader CheckedReply(std::string packet, ChannelMessageId broken,
                            HostTextConverter* converter) {
  CHostPkgReader reader(std::move(packet), HostPkgContext{converter, nullptr});
  if (!reader.Check()) ThrowChannelError(broken);
  const int returnCode = reader.GetReturnCode();
  const std::string message = reader.GetErrorText();
  if (returnCode != 0) throw TIoException(message);
  return reader;
}

void ExchangeCertChain(CHostChannel& channel, const HandshakeContext& context,
                       HandshakeValues& values) {
  // The number 0 is sent when there is no chain source or no usable identifier.
  const int32_t number =
      context.chains != nullptr ? ChainNumber(context.chains->ChainId(context.host)) : 0;
  CHostPkgWriter request(context.converter);
  request.PutInt16(kExchangeChain);
  request.PutInt32(number);
  request.PutBytes(values.clientRandom);
  request.PutString(ClientInformationText(context.clientInformation), true);
  const std::string reply = channel.Exchange(
      MakeFrameHeader(kFormPlain, kCipherNone, channel.Session()), request.Finish());

  // Exchange hands back the whole frame, so its header is cut off before the packet is read.
  CHostPkgReader reader =
      CheckedReply(reply.substr(kFrameHeaderSize), kBadChainReply, context.converter);
  const int32_t storedFlag = reader.GetInt32();
  values.serverRandom = reader.GetUpTo(kRandomSize);
  const std::string signature = reader.GetUpTo(kSignatureSize);
  const int32_t chainLength = reader.GetInt32();

  CCertChain& chain = channel.ServerChain();
  // Either sign, no chain in the reply or the flag 1, makes the client use its stored copy under
  // the number it sent.
  if (chainLength <= 0 || storedFlag == 1) {
    const std::optional<std::string> stored =
        context.chains != nullptr ? context.chains->StoredChain(number) : std::nullopt;
    // The kept chain holds every certificate the host sent, so all of them are added: the chain
    // check after the handshake needs the intermediate authorities as well.
    if (stored) chain.AddChain(*stored);
    if (!stored || chain.Count() == 0) {
      // Forgetting the chain keeps the next handshake from naming the same unusable copy to the
      // host again.
      if (context.chains != nullptr) context.chains->ClearStoredChain();
      throw BException("Cert Chain is mismatch! try again");
    }
  } else {
    // GetUpTo may return fewer bytes than asked for, hence the comparison with the announced
    // length.
    const std::string chainBytes = reader.GetUpTo(static_cast<size_t>(chainLength));
    if (chainBytes.size() < static_cast<size_t>(chainLength))
      throw TIoException("The cert chain length is not match!");
    chain.AddChain(chainBytes);
  }
  // The host's own certificate comes first in the chain. A missing certificate and a signature
  // that does not match the server random end in the same error, and the session properties are
  // merged only after this test.
  const CCertificate* hostCertificate = chain.Get(0);
  if (hostCertificate == nullptr ||
      !VerifyRsaSignature(hostCertificate->PublicKey(), values.serverRandom, signature,
                          kDigestSha1))
    throw TIoException("server signature err");
  MergeProperties(reader.GetString(true), context.sessionProperties);
}

void ExchangeKey(CHostChannel& channel, const HandshakeContext& context, HandshakeValues& values) {
  const CCertificate* hostCertificate = channel.ServerChain().Get(0);
  std::string sealedPreMaster;
  if (hostCertificate == nullptr ||
      RsaEncrypt(hostCertificate->PublicKey(), values.preMaster, &sealedPreMaster) != 0)
    throw BException("pre-master secret cannot be encrypted with the host's key");

  // The seed order, client random before server random, has to be the same on the host, or the two
  // sides derive different keys. Only the first 16 bytes of the block become the session key.
  const std::string keyBlock =
      Prf(values.preMaster, platform::ReadSetting(kKeyExpansionLabelSetting),
          values.clientRandom + values.serverRandom);
  if (keyBlock.size() != kPrfLength) throw TIoException("masterkey generate err");
  const CCipherKey key(kCipherModeRc5Cbc, keyBlock.substr(0, kSessionKeySize));
  if (channel.Cipher() == nullptr) channel.SetCipher(std::make_unique<CSessionCipher>(key));
  const CSessionCipher& cipher = *channel.Cipher();

  // 8 random bytes from position 4 and 8 bytes of the server random make a 16-byte block, which
  // the host can compare after decrypting it.
  const std::string check = MakeTimedRandom(16).substr(4, 8) + values.serverRandom.substr(0, 8);
  CHostPkgWriter request;
  request.PutInt16(kExchangeKey);
  request.PutBytes(sealedPreMaster + cipher.Encrypt(check));
  CHostPkgReader reader =
      CheckedReply(channel.Send(request.Finish()), kBadKeyReply, context.converter);
  const std::string answer = reader.GetRest();
  if (answer.size() != kKeyAnswerSize || answer[0] != 0)
    throw TIoException("HandShake:error return flag");
  if (answer[1] != 0) throw TIoException("HandShake:key is not compatible");
  // The mirror of the check block: bytes 8 to 15 must repeat the start of the client random, which
  // they do only if the host's session key matches this one.
  const std::string proof = cipher.Decrypt(answer.substr(2));
  if (proof.size() != 16) throw TIoException("decrypt err");
  if (proof.substr(8, 8) != values.clientRandom.substr(0, 8))
    throw TIoException("decrypt check err");
}

}  // namespace

int32_t ChainNumber(const std::string& chainId) {
  if (chainId.size() != 8) return 0;
  uint32_t number = 0;
  // Runs from byte 3 down to byte 0, so byte 0 ends up lowest: bytes 01 02 00 00 give 513. The
  // cast to uint8_t keeps bytes above 127 from being sign-extended into the higher ones.
  for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<uint8_t>(chainId[i]);
  return static_cast<int32_t>(number);
}

void Handshake(CHostChannel& channel, const HandshakeContext& context) {
  auto lock = channel.Lock();
  // A cipher left from an earlier handshake has to go, because ExchangeKey installs its new one
  // only when none is set.
  channel.SetCipher(nullptr);
  HandshakeValues values;
  try {
    values.clientRandom = MakeTimedRandom(kRandomSize);
    ExchangeCertChain(channel, context, values);
    const std::string seed = MakeTimedRandom(50);
    const std::string whitening = HmacSha1(seed, kPreMasterLabel);
    values.preMaster = seed.substr(0, kPreMasterSize);
    // The 20 bytes of the HMAC change bytes 0 to 19 of the secret; bytes 20 to 45 stay as they are
    // in the seed.
    for (size_t i = 0; i < whitening.size(); ++i) values.preMaster[i] ^= whitening[i];
    ExchangeKey(channel, context, values);
  } catch (const BException& e) {
    channel.SetCipher(nullptr);
    // Certificate, key and cipher failures get the common handshake text around their own; other
    // exceptions leave unchanged through the handler below.
    ThrowChannelError(kHandshakeError, e.what());
  } catch (...) {
    channel.SetCipher(nullptr);
    throw;
  }
  channel.SetMode(kChannelModeSecure);
}

}  // namespace qvcom
