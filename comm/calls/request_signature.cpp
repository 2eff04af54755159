// Request signatures through the crypto library, and the signed-transaction list.
#include "comm/calls/request_signature.h"

#include <array>
#include <memory>

#include "comm/calls/confirm_message.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/string_buffer_ops.h"
#include "comm/language/sys_property.h"
#include "comm/records/field_definition_table.h"
#include "comm/records/host_pkg_opr.h"
#include "comm/state/com_messages.h"
#include "comm/text/key_value_text.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "qvplatform/application_names.h"

namespace qvcom {
namespace {

constexpr char kEnvelopeHead[] = "<?xml version=\"1.0\" encoding=\"gbk\"?>\r\n<Trade>\r\n<Body>";
constexpr char kBodyEnd[] = "</Body>\r\n<Padding>";
constexpr char kPaddingEnd[] = "</Padding>\r\n<Flag>";
constexpr char kFlagEnd[] = "</Flag>\r\n<Show>";
constexpr char kShowEnd[] = "</Show>\r\n</Trade>";
constexpr char kNoShowText[] = "ZRT";
constexpr char kBlobMarker[] = "#ZRTSIGN#";
constexpr char kBlobTrailingText[] = "  ";
constexpr size_t kPaddingBlock = 128;
// The length of "</Padding>" and its CR LF, the text that follows the asterisks. Counting it in
// makes "<Flag>" start on a multiple of kPaddingBlock, so a change to the start of kPaddingEnd has
// to change this value too.
constexpr size_t kPaddingBias = 12;

struct KeyLanguageRow {
  std::string_view text;
  const char* code;
  int index;
};

constexpr KeyLanguageRow kKeyLanguages[] = {
    {"chn", "CN", 1},
    {"fan", "ZH", 2},
    {"eng", "EN", 3},
};

// The key types that sign a trade envelope instead of the bare content; SignRequest chooses its
// whole path by this.
bool ShowsConfirmation(int keyType) { return keyType >= 7 && keyType <= 9; }

// The crypto library's signature of the bytes; the library's buffer is given back at once.
bool CallSign(const CryptoEntryPoints& crypto, const std::string& bytes, std::string& signature) {
  // A missing entry point counts as a failed signature, which SignRequest turns into its
  // exception.
  if (crypto.sign == nullptr) return false;
  std::array<char, 256> error{};
  char* buffer = nullptr;
  int32_t length = 0;
  const bool signedOk = crypto.sign(bytes.data(), static_cast<int32_t>(bytes.size()), &buffer,
                                    &length, error.data()) != 0;
  // The bytes are copied out before the buffer is given back. A length of 0 still counts as
  // success, while a negative length or a null buffer is a failure.
  if (signedOk && buffer != nullptr && length >= 0) signature.assign(buffer, length);
  // Runs whatever the result was, so a buffer that came with a failed call or a negative length is
  // released as well.
  if (buffer != nullptr && crypto.free_crypt_buffer != nullptr) crypto.free_crypt_buffer(buffer);
  return signedOk && buffer != nullptr && length >= 0;
}

std::string KeyLanguageText(const CryptoEntryPoints& crypto) {
  std::array<char, kQvCryptKeyLanguageOutSize> text{};
  // Without this entry point the text stays empty, matches no row of kKeyLanguages and ends as
  // "CN" with index 1.
  if (crypto.get_key_language != nullptr) crypto.get_key_language(text.data());
  // Ends the text inside the array even if the library filled it to the last byte, since the
  // return below reads up to a zero byte.
  text.back() = '\0';
  return text.data();
}

std::string SignedContent(const std::string& data, int64_t timeStamp) {
  TStringBuffer buffer(5120, 3072);
  AppendText(buffer, data);
  AppendInt64(buffer, timeStamp);
  return BufferText(buffer);
}

std::string ConfirmationText(const SignatureInputs& inputs, const std::string& data,
                             const std::string& transaction, const std::string& languageCode) {
  // Reads the request data as records, without the time stamp that SignedContent appends, so the
  // text shown is built from the request's own fields. SignRequest calls this only after it has
  // found inputs.properties to be non-null.
  const IniFieldDefinitionView definitions(inputs.definitions);
  const CHostPkgOpr view(data, definitions);
  return FormatConfirmMessage(inputs.properties->GetSignDefSection(transaction), view,
                              languageCode);
}

}  // namespace

void SetSignedTransactions(ThreadGlobalData& state, const std::string& text) {
  // Assigns a fresh map, so names absent from the new text are no longer signed.
  state.signed_transactions = ParseProperties(text, "\r\n");
}

bool IsSignedTransaction(const ThreadGlobalData& state, const std::string& transaction) {
  return state.signed_transactions.count(transaction) != 0;
}

SignatureInputs SignatureInputsOf(const ThreadGlobalData& state, HostTextConverter* converter) {
  // The result refers to the state's members and holds a plain pointer to its properties, so it
  // must not outlive the state. ProtectedCall uses it within a single call expression.
  return SignatureInputs{state.crypto, state.application_name, state.properties.get(),
                         state.field_definitions, converter};
}

KeyLanguage KeyLanguageOf(const std::string& keyLanguageText) {
  for (const KeyLanguageRow& row : kKeyLanguages) {
    if (row.text == keyLanguageText) return KeyLanguage{row.code, row.index};
  }
  return KeyLanguage{"CN", 1};
}

size_t EnvelopePadding(size_t length) {
  // Gives 1 to 128 and never 0: a length already in step gets a full block. For 100, (100 + 12)
  // mod 128 is 112 and the padding 16, and 100 + 16 + 12 is 128. For 116 the remainder is 0 and
  // the padding 128.
  return kPaddingBlock - (length + kPaddingBias) % kPaddingBlock;
}

std::string TradeEnvelope(const std::string& signedContent, bool shown, const std::string& show) {
  std::string envelope = kEnvelopeHead;
  envelope += Base64::Encode(signedContent);
  envelope += kBodyEnd;
  // The size has to be taken at this point, when the envelope ends with "<Padding>"; text added
  // earlier or later would break the alignment that EnvelopePadding works out.
  envelope.append(EnvelopePadding(envelope.size()), '*');
  envelope += kPaddingEnd;
  envelope += shown ? "Y" : "N";
  envelope += kFlagEnd;
  envelope += show;
  envelope += kShowEnd;
  return envelope;
}

std::string SignatureBlob(const std::string& signature, int languageIndex,
                          HostTextConverter* converter) {
  CHostPkgWriter blob(converter);
  // The true sends the marker through the converter, unlike the signature, which goes in as raw
  // bytes behind its length.
  blob.PutString(kBlobMarker, true);
  blob.PutInt32(static_cast<int>(signature.size()));
  blob.PutBytes(signature);
  blob.PutInt32(1);
  blob.PutInt32(languageIndex);
  blob.PutString(kBlobTrailingText, true);
  return blob.Finish();
}

std::string SignRequest(const SignatureInputs& inputs, const std::string& data, int64_t timeStamp,
                        const std::string& transaction) {
  const std::string content = SignedContent(data, timeStamp);
  // Without the entry point the type is 0, which leads to the bare signature.
  const int keyType = inputs.crypto.get_key_type != nullptr ? inputs.crypto.get_key_type() : 0;
  const KeyLanguage language = KeyLanguageOf(KeyLanguageText(inputs.crypto));

  std::string signature;
  // The bare path returns the signature as the library gave it, with neither envelope nor blob
  // around it. The key language matters only on the path below.
  if (!ShowsConfirmation(keyType)) {
    if (!CallSign(inputs.crypto, content, signature)) {
      throw TException(ComMessage(kSignFailedId));
    }
    return signature;
  }

  // The null test has to stand before IsSignDefined, and a false result here also keeps
  // ConfirmationText from running without properties.
  const bool shown = inputs.applicationName == platform::kDesktopApplicationName &&
                     inputs.properties != nullptr && inputs.properties->IsSignDefined(transaction);
  const std::string show =
      shown ? ConfirmationText(inputs, data, transaction, language.code) : kNoShowText;
  // The key signs the whole envelope, so the flag and the show text are covered by the signature
  // along with the content. The envelope itself is not returned: only its signature goes into the
  // blob.
  if (!CallSign(inputs.crypto, TradeEnvelope(content, shown, show), signature)) {
    throw TException(ComMessage(kSignEnvelopeFailedId));
  }
  return SignatureBlob(signature, language.index, inputs.converter);
}

}  // namespace qvcom
