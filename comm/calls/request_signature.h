// The request signature of a user who logged in with a certificate key, and the thread's list of
// signed transactions.
//
// Signed content: the request data followed by the time stamp as 8 bytes, high byte first.
//
// Keys of types 7, 8 and 9 show what they sign: the content travels in a trade envelope (GBK
// text) that the key signs,
//   <?xml version="1.0" encoding="gbk"?>\r\n<Trade>\r\n<Body>  Base64(content) </Body>\r\n<Padding>
//   n "*"  </Padding>\r\n<Flag>  Y|N  </Flag>\r\n<Show>  show text  </Show>\r\n</Trade>
// with n = 128 - ((L + 12) mod 128), L the length up to and including "<Padding>"; the flag is
// "Y" and the show text the confirmation text (confirm_message.h) when the application is
// "QuayView" and the signing definitions name the transaction, else "N" and "ZRT". The result is
// then the signature blob, a host packet without a code:
//   string "#ZRTSIGN#", int32 signature length, the signature, int32 1, int32 language index,
//   string of two blanks, byte-sum trailer
// (the two strings pass the language conversion towards the host; they are ASCII and stay).
// Other key types sign the content itself and the result is the bare signature.
//
// Key language ("chn", "fan", "eng", else as "chn") gives the code CN, ZH, EN and index 1, 2, 3.
// Failures are TException "QVCM099 签名失败" (envelope) and "QVCM100 签名错误，请检查证书卡是否正确
// 插入" (bare); the crypto library's signature buffer is given back on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/codec/host_text_converter.h"
#include "comm/state/crypto_entry_points.h"
#include "comm/state/thread_global_data.h"
#include "framework/config/t_ini.h"

namespace qvcom {

inline constexpr char kNoTransactionName[] = "QVNONE";

// The sysparam.ini section SIGNEDPRID as text: key=value lines separated by CR LF replace the
// state's list; only the keys matter.
void SetSignedTransactions(ThreadGlobalData& state, const std::string& text);
// The name is a key of the state's list (exact match).
bool IsSignedTransaction(const ThreadGlobalData& state, const std::string& transaction);

struct KeyLanguage {
  std::string code;  // "CN", "ZH" or "EN"
  int index = 1;     // 1, 2 or 3
};
KeyLanguage KeyLanguageOf(const std::string& keyLanguageText);

// The number of "*" that pad an envelope whose text up to and including "<Padding>" is
// `length` bytes long: 1 to 128.
size_t EnvelopePadding(size_t length);
// The trade envelope around the signed content.
std::string TradeEnvelope(const std::string& signedContent, bool shown, const std::string& show);
// The signature blob around the envelope's signature.
std::string SignatureBlob(const std::string& signature, int languageIndex,
                          HostTextConverter* converter);

// What a signature reads of the calling thread.
struct SignatureInputs {
  const CryptoEntryPoints& crypto;
  const std::string& applicationName;
  // The signing definitions; null when the thread has no system properties.
  const SysProperty* properties;
  // The field definitions that read the request as a view for the confirmation text.
  const TIni& definitions;
  HostTextConverter* converter;
};

// The inputs of the thread's state.
SignatureInputs SignatureInputsOf(const ThreadGlobalData& state, HostTextConverter* converter);

// The envelope's signature blob or the bare signature of data + time stamp.
std::string SignRequest(const SignatureInputs& inputs, const std::string& data, int64_t timeStamp,
                        const std::string& transaction);

}  // namespace qvcom
