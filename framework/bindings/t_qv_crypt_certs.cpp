// TQVCrypt: the user's certificate and key, and signatures.
#include <charconv>
#include <string>

#include "framework/bindings/error_text_buffer.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/store_access.h"
#include "framework/types/base64.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"
#include "qvplatform/user_interface.h"

namespace {

constexpr char kLoginCertificateKey[] = "SYS:USER:CERT";

// The bytes the library reported in a caller buffer of `capacity` bytes; TException when the
// reported length lies outside the buffer.
std::string ReportedBytes(const char* buffer, int32_t length, size_t capacity, const char* what) {
  // The sign is tested before the cast, because -1 cast to size_t would become a huge value. A
  // length equal to the capacity is accepted: the buffer may be full and need not end in a zero
  // byte.
  if (length < 0 || static_cast<size_t>(length) > capacity) {
    throw TException(std::string(what) +
                     ": the crypto library reported a length outside its buffer");
  }
  return std::string(buffer, static_cast<size_t>(length));
}

// The bytes of a hexadecimal text, one per pair of characters read as "%x" would: blanks before
// the digits are skipped, the digits that follow count, a pair without a digit gives 0; a last
// single character is ignored.
std::string HexToBytes(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() / 2);
  // Testing i + 1 rather than size() - 1 keeps the loop from wrapping around on an empty text,
  // which gives no bytes. "0A1" gives the single byte 0x0A.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const char* first = text.data() + i;
    const char* last = first + 2;
    while (first < last && platform::IsAsciiSpace(*first)) ++first;
    // The start value matters: from_chars leaves it untouched when it finds no digit, so "zz"
    // gives 0. " 7" and "7z" both give 7.
    unsigned value = 0;
    std::from_chars(first, last, value, 16);
    bytes += static_cast<char>(value & 0xFF);
  }
  return bytes;
}

}  // namespace

std::string TQVCrypt::ReadCert() {
  std::string buffer(kQvCryptCertOutSize, '\0');
  int32_t length = 0;
  // The entry is told no capacity, so the buffer must have the library's fixed size for
  // certificates; ReportedBytes checks the length only afterwards.
  const int32_t ok = pReadCert(buffer.data(), &length);
  std::string certificate;
  std::string failure;
  // A refusal is only noted here and raised after certificate_ has been set, so that a failed read
  // empties the stored certificate instead of leaving that of an earlier key. LibraryError is
  // asked at once, before another library call can change its text. An impossible length raises
  // inside ReportedBytes and leaves certificate_ as it was.
  if (!ok) {
    failure = LibraryError("the key's certificate cannot be read");
  } else {
    certificate = ReportedBytes(buffer.data(), length, buffer.size(), "ReadCert");
  }
  {
    std::lock_guard<std::mutex> lock(certificateMutex_);
    certificate_ = certificate;
  }
  if (!failure.empty()) throw TException(failure);
  return certificate;
}

std::string TQVCrypt::GetCertField(const std::string& fieldName, const std::string& partName) {
  // A missing login certificate raises here, before the library is called.
  const std::string certificate = ModuleStoreAccess().GetString(kLoginCertificateKey);
  std::string buffer(kQvCryptCertFieldOutSize, '\0');
  int32_t length = 0;
  if (!pGetCertField(certificate.data(), static_cast<int32_t>(certificate.size()),
                     fieldName.c_str(), partName.c_str(), buffer.data(), &length)) {
    throw TException(LibraryError("a certificate field cannot be read"));
  }
  return ReportedBytes(buffer.data(), length, buffer.size(), "GetCertField");
}

std::string TQVCrypt::GetKeyNo(bool showError) {
  char out[kQvCryptKeyNoOutSize] = {};
  int32_t length = 0;
  ErrorTextBuffer<kQvCryptKeyNoErrorSize> error;
  const int32_t ok = pGetKeyNo("", out, &length, error.text);
  const std::string errorText = error.Text();
  // The error text decides before the return code: with a text present the result is empty, even
  // if the entry returned success.
  if (!errorText.empty()) {
    if (showError) {
      platform::ShowMessageBox(
          {.caption = "", .text = errorText, .icon = platform::MessageBoxIcon::kError});
    }
    return {};
  }
  // A failure without a text ends here quietly: no box is shown, whatever showError says.
  if (!ok || length < 0 || static_cast<size_t>(length) > sizeof out) return {};
  return std::string(out, static_cast<size_t>(length));
}

std::string TQVCrypt::MyPublicKey(const std::string& input) {
  std::string buffer(kQvCryptCertOutSize, '\0');
  int32_t length = 0;
  // The entry takes the input length through a pointer, hence the local copy. A length of 0
  // selects the inserted key's certificate.
  int32_t inputLength = static_cast<int32_t>(input.size());
  if (!pMyPublicKey(buffer.data(), &length, input.data(), &inputLength)) {
    throw TException(LibraryError("the public key cannot be read"));
  }
  return ReportedBytes(buffer.data(), length, buffer.size(), "MyPublicKey");
}

void TQVCrypt::VerifySignature(const std::string& keyHex, const std::string& data,
                               const std::string& signatureBase64) {
  const std::string key = HexToBytes(keyHex);
  const std::string signature = Base64::Decode(signatureBase64);
  ErrorTextBuffer<kQvCryptErrorTextSize> error;
  if (!pVerifySign(key.data(), static_cast<int32_t>(key.size()), data.data(),
                   static_cast<int32_t>(data.size()), signature.data(),
                   static_cast<int32_t>(signature.size()), error.text)) {
    const std::string text = error.Text();
    // The text the entry wrote for this very call comes first; the thread's last error is asked
    // for only when that text is empty.
    throw TException(text.empty() ? LibraryError("the signature is not valid") : text);
  }
}

bool TQVCrypt::Sign(const QVString& data, QVString& signature) {
  char* bytes = nullptr;
  int32_t length = 0;
  ErrorTextBuffer<kQvCryptErrorTextSize> error;
  const int32_t result =
      pSign(data.data(), static_cast<int32_t>(data.size()), &bytes, &length, error.text);
  // Only a result of exactly 1 with a non-empty buffer is a signature. A result of 1 with length 0
  // falls through, and its buffer is released below.
  if (result == 1 && bytes != nullptr && length > 0) {
    // TakeLibraryBuffer already hands the buffer back, so this path must return before the release
    // below.
    signature.assign(TakeLibraryBuffer(bytes, length));
    return true;
  }
  // A buffer that came back with a failure is handed back all the same.
  if (bytes != nullptr) pFreeCryptBuffer(bytes);
  std::string text = error.Text();
  if (text.empty()) {
    text = result == 1 ? std::string("the crypto library gave an empty signature")
                       : LibraryError("signing failed");
  }
  signature.assign(text);
  return false;
}
