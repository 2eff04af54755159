// Sealing and opening encrypted streams.
#include "stream_format.h"

#include <cstring>
#include <span>

#include "ciphers.h"
#include "crypt_error.h"
#include "stream_cipher.h"
#include "stream_random.h"

namespace qvcrypt {
namespace {

// Seals content into a byte string that carries its own salt and nonce, and opens it again. Both
// directions derive the AES key from the caller's secret and the salt, and pass the whole header
// to GCM as additional data. Opening checks magic, version and key kind first, so those errors get
// their own messages before any key derivation.
constexpr std::string_view kMagic = "QVCS";
constexpr char kVersion = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = kGcmNonceSize;
// This is 34; the offsets 4, 5 and 6 used below are literals and must change along with the
// layout.
constexpr size_t kHeaderSize = 4 + 1 + 1 + kSaltSize + kNonceSize;
constexpr unsigned kPbkdf2Iterations = 100000;
constexpr std::string_view kHkdfLabel = "QVCrypt stream v1";

std::string StreamAesKey(const StreamKey& key, std::string_view salt) {
  if (key.secret.empty()) throw CryptError("the stream key is empty");
  // The key file holds random bytes, for which the fast HKDF is enough; a key text may be
  // guessable and gets the slow PBKDF2.
  if (key.kind == StreamKeyKind::kInstallation) return Hkdf(key.secret, salt, kHkdfLabel, 32);
  return Pbkdf2(key.secret, salt, kPbkdf2Iterations, 32);
}

}  // namespace

std::string SealStream(std::string_view content, const StreamKey& key) {
  char header[kHeaderSize];
  std::memcpy(header, kMagic.data(), kMagic.size());
  header[4] = kVersion;
  header[5] = static_cast<char>(key.kind);
  // One call fills the salt at 6 to 21 and the nonce at 22 to 33.
  FillStreamRandom(std::span<char>(header + 6, kSaltSize + kNonceSize));
  const std::string_view headerText(header, kHeaderSize);
  const std::string aesKey = StreamAesKey(key, headerText.substr(6, kSaltSize));
  std::string file;
  file.reserve(kHeaderSize + content.size() + kGcmTagSize);
  file.append(headerText);
  AesGcmSealTo(file, aesKey, headerText.substr(6 + kSaltSize, kNonceSize), headerText, content);
  return file;
}

std::string OpenStream(std::string_view file, const StreamKey& key) {
  // The size check protects the fixed offsets below. A file of 34 to 49 bytes passes it, but
  // AesGcmOpen refuses it as cut short.
  if (file.size() < kHeaderSize || file.substr(0, kMagic.size()) != kMagic) {
    throw CryptError("not an encrypted stream");
  }
  if (file[4] != kVersion) throw CryptError("unknown encrypted stream version");
  if (static_cast<uint8_t>(file[5]) != static_cast<uint8_t>(key.kind)) {
    throw CryptError(key.kind == StreamKeyKind::kInstallation
                         ? "the stream was written with a key text, not the installation's key"
                         : "the stream was written with the installation's key, not a key text");
  }
  const std::string_view header = file.substr(0, kHeaderSize);
  const std::string_view salt = file.substr(6, kSaltSize);
  const std::string_view nonce = file.substr(6 + kSaltSize, kNonceSize);
  return AesGcmOpen(StreamAesKey(key, salt), nonce, header, file.substr(kHeaderSize));
}

}  // namespace qvcrypt
