// The protected text calls: one road for every member, its details from the member's form.
#include "comm/calls/protected_text_calls.h"

#include "comm/calls/call_context.h"
#include "comm/calls/request_clock.h"
#include "comm/crypto/crypto_primitives.h"
#include "framework/text/random_text.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

// Codes that keep the digest under SignedRule::kListedTransaction even when the interface is in
// the signed list. UsesSignedForm does not consult them for SignedRule::kCertificateLogin.
constexpr int kUnsignedCodes[] = {2005, 2006};
constexpr int kDigestLength = 20;
constexpr int kRandomStampRange = 1000;

bool IsUnsignedCode(int code) {
  for (const int unsigned_code : kUnsignedCodes) {
    if (code == unsigned_code) return true;
  }
  return false;
}

// The text a digest covers: the covered text up to its first zero byte, then the stamp.
std::string DigestedText(const std::string& covered, int64_t timeStamp) {
  // Without a zero byte find gives npos and substr takes the whole text. A covered text of "AB", a
  // zero byte and "C" with the stamp 1700 gives "AB1700".
  return covered.substr(0, covered.find('\0')) + std::to_string(timeStamp);
}

}  // namespace

bool UsesSignedForm(const ThreadGlobalData& state, const ProtectedCallForm& form, int code,
                    const std::string& interfaceName) {
  if (!state.certificate_login) return false;
  // Decided ahead of the list and the code, so under this rule a request with code 2005 is signed
  // too.
  if (form.signedRule == SignedRule::kCertificateLogin) return true;
  return IsSignedTransaction(state, interfaceName) && !IsUnsignedCode(code);
}

std::string ProtectedCall(ThreadGlobalData& state, const ProtectedCallForm& form, int code,
                          const std::string& interfaceName, const std::string& request) {
  // Cleared before UsesSignedForm reads the flag, so the log-in request itself goes out with the
  // digest. The flag stays cleared if the call throws later on.
  if (form.endsCertificateLogin && interfaceName == kLoginInterface) {
    state.certificate_login = false;
  }
  CallContext call(state, form.noChannelId);

  CHostPkgWriter packet(&call.Converter());
  packet.PutInt16(code);
  const std::string convertedName = call.TowardsHost(interfaceName);
  // The false keeps PutString from converting again, since TowardsHost has already converted the
  // text.
  packet.PutString(convertedName, false);
  std::string convertedRequest = call.TowardsHost(request);
  packet.PutString(convertedRequest, false);
  // The packet already holds the text converted once, so only the protection below covers the
  // second conversion.
  if (form.convertTwice) convertedRequest = call.TowardsHost(convertedRequest);
  const std::string& covered = form.coversName ? convertedName : convertedRequest;

  int64_t timeStamp = ServerClockMillis(state.clock_offset);
  if (form.randomStamp) timeStamp += MakeRandomInt(kRandomStampRange);

  if (UsesSignedForm(state, form, code, interfaceName)) {
    const std::string signingName =
        form.signingName != nullptr ? std::string(form.signingName) : interfaceName;
    const std::string envelope =
        SignRequest(SignatureInputsOf(state, &call.Converter()), covered, timeStamp, signingName);
    packet.PutInt64(timeStamp);
    // The envelope's size varies with the key type and the content, so its length goes in front of
    // the bytes.
    packet.PutInt32(static_cast<int>(envelope.size()));
    packet.PutBytes(envelope);
  } else {
    packet.PutInt32(kDigestLength);
    packet.PutBytes(Digest(DigestedText(covered, timeStamp)));
  }

  const ReplyHead head = call.Exchange(packet, ComMessage(form.invalidReplyId));
  // Return code and message come first in the reply, so a refusal throws before any reply text is
  // read.
  if (head.returnCode != 0) throw TException(head.message);
  if (!form.readsReply) return std::string();
  return call.Reply().GetString(true);
}

}  // namespace qvcom
