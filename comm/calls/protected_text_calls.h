// The protected text calls: a transaction code, an interface name and a request text go to the
// host and a reply text comes back. The request carries one of two protections:
//
//   request: code (16-bit), interface name (string, converted towards the host), request
//            (string, converted), protection, byte-sum trailer
//   signed:  time stamp (64-bit), envelope (32-bit length, bytes) = SignRequest of the covered
//            text, the time stamp and the signing name (request_signature.h)
//   digest:  32-bit 20, then SHA-1 of the covered text up to its first zero byte followed by the
//            time stamp in decimal (the stamp itself is not sent)
//   reply:   return code, message (converted from the host), then (when the member reads one)
//            the reply text (string, converted from the host)
//
// Time stamp: ServerClockMillis plus, for some members, a random 0 to 999. The members differ
// only in the details of the table below (kCommStringForm and the others); Comm and CommBinary
// (fixed_width_calls.h) send their packed requests through the CommString form.
#pragma once

#include <cstdint>
#include <string>

#include "comm/calls/request_signature.h"
#include "comm/state/com_messages.h"
#include "comm/state/thread_global_data.h"

namespace qvcom {

inline constexpr char kLoginInterface[] = "NTUSRLGN";

// Which requests are signed.
enum class SignedRule {
  // Certificate login, the interface name in the signed-transaction list, a code other than
  // 2005 and 2006.
  kListedTransaction,
  // Certificate login alone.
  kCertificateLogin,
};

struct ProtectedCallForm {
  const char* noChannelId;
  const char* invalidReplyId;
  SignedRule signedRule;
  // The time stamp gets a random 0 to 999 milliseconds.
  bool randomStamp;
  // The converted request passes the conversion towards the host a second time, and the second
  // form is what the protection covers.
  bool convertTwice;
  // The protection covers the interface name (the member's first text) instead of the request.
  bool coversName;
  // The name the envelope is signed under; null: the interface name.
  const char* signingName;
  // The interface "NTUSRLGN" ends the thread's certificate login before anything is built.
  bool endsCertificateLogin;
  // A reply text follows the message.
  bool readsReply;
};

// CommString (26) and the internal CommStringBytes (request bytes with zero bytes allowed).
inline constexpr ProtectedCallForm kCommStringForm{kNoChannelCommStringId,
                                                   kCommStringInvalidReplyId,
                                                   SignedRule::kListedTransaction,
                                                   true,
                                                   false,
                                                   false,
                                                   nullptr,
                                                   true,
                                                   true};
// Com (13).
inline constexpr ProtectedCallForm kComForm{kNoChannelComId,
                                            kComInvalidReplyId,
                                            SignedRule::kListedTransaction,
                                            false,
                                            true,
                                            false,
                                            nullptr,
                                            true,
                                            true};
// SendCom (18): the first text stands in the interface name's place and the second in the
// request's; nothing after the message is read.
inline constexpr ProtectedCallForm kSendComForm{kNoChannelSendComId,
                                                kSendComInvalidReplyId,
                                                SignedRule::kCertificateLogin,
                                                false,
                                                false,
                                                true,
                                                kNoTransactionName,
                                                false,
                                                false};
// CofaceCom (25): the request is the caller's prefix followed by the packed request.
inline constexpr ProtectedCallForm kCofaceComForm{kNoChannelCofaceComId,
                                                  kCofaceInvalidReplyId,
                                                  SignedRule::kListedTransaction,
                                                  false,
                                                  true,
                                                  false,
                                                  kNoTransactionName,
                                                  false,
                                                  true};

// Whether a request of the form is signed on this thread.
bool UsesSignedForm(const ThreadGlobalData& state, const ProtectedCallForm& form, int code,
                    const std::string& interfaceName);

// Sends one request of the form; the reply text (empty for a member that reads none).
// TException with the member's texts: no channel, invalid reply, the host's message for a non-
// zero return code, the channel's and the signature's failures.
std::string ProtectedCall(ThreadGlobalData& state, const ProtectedCallForm& form, int code,
                          const std::string& interfaceName, const std::string& request);

}  // namespace qvcom
