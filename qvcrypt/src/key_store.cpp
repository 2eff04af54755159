// The software key store.
#include "key_store.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <sys/stat.h>

#include <charconv>

#include "crypt_error.h"
#include "crypto_context.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"
#include "setting_path.h"
#include "stream_files.h"

namespace qvcrypt {
namespace {

constexpr char kInfoFile[] = "key.info";
constexpr char kPrivateKeyFile[] = "private_key.pem";
constexpr char kCertificateFile[] = "certificate.der";
constexpr char kEncryptionCertificateFile[] = "encryption_certificate.der";
constexpr char kEncryptionKeyFile[] = "encryption_key.qvcs";
constexpr char kWrongPin[] = "the PIN is wrong";

using X509SigPtr = std::unique_ptr<X509_SIG, OpenSslFree<X509_SIG, X509_SIG_free>>;
using P8InfoPtr = std::unique_ptr<PKCS8_PRIV_KEY_INFO,
                                  OpenSslFree<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>>;

platform::FileSystem& Files() { return platform::DefaultFileSystem(); }

// Turns a failed status into a CryptError with the file system's own text, so the methods below
// need no status checks of their own.
std::string ReadFileOrThrow(const std::string& path) {
  std::string content;
  const platform::FsStatus status = Files().ReadFile(path, &content);
  if (!status.ok()) throw CryptError(status.error());
  return content;
}

void WriteFileOrThrow(const std::string& path, std::string_view content, int mode) {
  const platform::FsStatus status = Files().WriteFile(path, content, mode);
  if (!status.ok()) throw CryptError(status.error());
}

bool IsKeyNoText(std::string_view text) {
  if (text.empty() || text.size() > kMaxKeyNoLength) return false;
  for (char c : text) {
    // Space and control characters are refused, so a key number can never break its line in
    // key.info: "AB 12" fails at 0x20. Bytes from 0x80 fail too, whether char is signed (below
    // 0x21) or unsigned (above 0x7E).
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

bool IsLanguage(std::string_view text) { return text == "chn" || text == "fan" || text == "eng"; }

bool ParseFlag(std::string_view value, const char* name, const std::string& path) {
  if (value == "1") return true;
  if (value == "0") return false;
  throw CryptError(std::string("the value of ") + name + " is neither 0 nor 1 in " + path);
}

// Reads the text line by line. Unknown names and lines without "=" are skipped, a repeated name
// overwrites the earlier value, and absent names keep the defaults of KeyInfo. Only KeyNo is
// required.
KeyInfo ParseInfo(std::string_view text, const std::string& path) {
  KeyInfo info;
  bool haveKeyNo = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline gives npos: substr above has then taken the whole rest, and
    // the empty view set here ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first "=" splits the line, so a value may contain more of them: "KeyNo=A=1" gives the
    // key number "A=1".
    const size_t equals = line.find('=');
    if (line.empty() || equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (name == "KeyNo") {
      if (!IsKeyNoText(value)) throw CryptError("the key number is not valid in " + path);
      info.key_no = std::string(value);
      haveKeyNo = true;
    } else if (name == "KeyType") {
      const auto [end2, ec] =
          std::from_chars(value.data(), value.data() + value.size(), info.key_type);
      // from_chars stops at the first character that is not part of the number, so the end pointer
      // must be checked as well: "2x" parses as 2 but leaves "x" and is refused. An empty or
      // overflowing value is reported through ec.
      if (ec != std::errc() || end2 != value.data() + value.size()) {
        throw CryptError("the key type is not a number in " + path);
      }
    } else if (name == "KeyLanguage") {
      if (!IsLanguage(value)) throw CryptError("the key language is not valid in " + path);
      info.language = std::string(value);
    } else if (name == "DoubleCert") {
      info.double_cert = ParseFlag(value, "DoubleCert", path);
    } else if (name == "CertRenewed") {
      info.renewed = ParseFlag(value, "CertRenewed", path);
    }
  }
  if (!haveKeyNo) throw CryptError("no key number in " + path);
  return info;
}

// The flags are written only when set, so a plain key's file keeps its three lines.
std::string FormatInfo(const KeyInfo& info) {
  // Must stay readable by ParseInfo. Only the fields of KeyInfo are written, so other lines of an
  // existing key.info are gone after MarkRenewed.
  std::string text = "KeyNo=" + info.key_no + "\nKeyType=" + std::to_string(info.key_type) +
                     "\nKeyLanguage=" + info.language + "\n";
  if (info.double_cert) text += "DoubleCert=1\n";
  if (info.renewed) text += "CertRenewed=1\n";
  return text;
}

}  // namespace

// The parameter which names the PIN in the error text, as in "the new PIN is empty". The length is
// counted in bytes.
void CheckPin(std::string_view pin, const char* which) {
  if (pin.empty()) throw CryptError(std::string("the ") + which + " is empty");
  if (pin.size() > kMaxPinLength) {
    throw CryptError(std::string("the ") + which + " is longer than " +
                     std::to_string(kMaxPinLength) + " characters");
  }
}

// The closing separator is what lets PathOf simply append a file name.
KeyStore::KeyStore(std::string folder) : folder_(platform::WithClosingSeparator(folder)) {}

KeyStore KeyStore::Configured() { return KeyStore(SettingPath(kKeyStoreFolderSetting)); }

std::string KeyStore::PathOf(std::string_view name) const { return folder_ + std::string(name); }

bool KeyStore::HasKey() const { return Files().Exists(PathOf(kInfoFile)); }

KeyInfo KeyStore::ReadInfo() const {
  // Tested first so that a missing key gets its own message instead of a file error.
  if (!HasKey()) throw CryptError("no key is inserted (no key store in " + folder_ + ")");
  const std::string path = PathOf(kInfoFile);
  return ParseInfo(ReadFileOrThrow(path), path);
}

std::string KeyStore::ReadCertificate() const {
  if (!HasKey()) return {};
  const std::string path = PathOf(kCertificateFile);
  // A missing certificate is a normal state and gives an empty string; a file that exists but
  // cannot be read throws.
  if (!Files().Exists(path)) return {};
  return ReadFileOrThrow(path);
}

PkeyPtr KeyStore::OpenPrivateKey(std::string_view pin) const {
  CheckPin(pin, "PIN");
  ReadInfo();  // "no key is inserted" before anything else
  const std::string path = PathOf(kPrivateKeyFile);
  const std::string pem = ReadFileOrThrow(path);
  BioPtr bio = ReadBio(pem);
  // Reads only the outer, still enciphered structure, so no password callback is needed. A failure
  // here means a damaged file, not a wrong PIN.
  X509SigPtr encrypted(PEM_read_bio_PKCS8(bio.get(), nullptr, nullptr, nullptr));
  if (!encrypted) ThrowOpenSslError(("the private key is not readable: " + path).c_str());
  OSSL_LIB_CTX* context = CryptoAlgorithms().context;
  // The PIN goes in with its length because a string_view need not end in a zero byte.
  P8InfoPtr plain(PKCS8_decrypt_ex(encrypted.get(), pin.data(), static_cast<int>(pin.size()),
                                   context, nullptr));
  if (!plain) {
    // A wrong PIN shows up as bad padding or an undecodable structure, which leaves entries in
    // OpenSSL's error queue for this thread. They are dropped so that they do not surface with a
    // later, unrelated error.
    ERR_clear_error();
    throw CryptError(kWrongPin);
  }
  PkeyPtr key(EVP_PKCS82PKEY_ex(plain.get(), context, nullptr));
  if (!key) ThrowOpenSslError("the private key is not usable");
  return key;
}

void KeyStore::ChangePin(std::string_view oldPin, std::string_view newPin) const {
  // The new PIN is checked before the old one is tried, and the file is replaced only after the
  // old PIN has opened the key. A failure in either step leaves the stored key under its old PIN.
  CheckPin(newPin, "new PIN");
  PkeyPtr key = OpenPrivateKey(oldPin);
  WritePrivateKey(key.get(), newPin);
}

void KeyStore::Create(const KeyInfo& info, EVP_PKEY* key, std::string_view pin) const {
  // These are the checks ParseInfo makes when reading, so a key.info written below can be read
  // back. They run before anything touches the disk.
  if (!IsKeyNoText(info.key_no)) throw CryptError("the key number is not valid");
  if (!IsLanguage(info.language)) throw CryptError("the key language is not valid");
  CheckPin(pin, "PIN");
  if (HasKey()) throw CryptError("the folder holds a key already: " + folder_);
  // Mode 0700 is set only on a folder made here; an existing folder keeps its own.
  if (!Files().IsFolder(folder_)) {
    const platform::FsStatus status = Files().CreateFolder(folder_);
    if (!status.ok()) throw CryptError(status.error());
    ::chmod(platform::ResolvePath(folder_).c_str(), 0700);
  }
  WritePrivateKey(key, pin);
  // key.info last: a folder is a key only once everything else is in place.
  WriteFileOrThrow(PathOf(kInfoFile), FormatInfo(info), 0600);
}

void KeyStore::WriteCertificate(std::string_view der) const {
  // Called only for its exception: no certificate is written into a folder without a valid
  // key.info.
  ReadInfo();
  WriteFileOrThrow(PathOf(kCertificateFile), der, 0644);
}

std::string KeyStore::ReadEncryptionCertificate() const {
  if (!HasKey()) return {};
  const std::string path = PathOf(kEncryptionCertificateFile);
  if (!Files().Exists(path)) return {};
  return ReadFileOrThrow(path);
}

void KeyStore::WriteDoubleCertificates(std::string_view signingDer, std::string_view encryptionDer,
                                       std::string_view encryptionKey) const {
  if (!ReadInfo().double_cert) throw CryptError("the key holds one certificate only");
  WriteFileOrThrow(PathOf(kEncryptionCertificateFile), encryptionDer, 0644);
  WriteFileOrThrow(PathOf(kEncryptionKeyFile),
                   SealStream(encryptionKey, InstallationStreamKey(true)), 0600);
  // certificate.der is what ReadCertificate returns, so if one of the earlier writes fails, the
  // signing certificate in use stays as it was.
  WriteFileOrThrow(PathOf(kCertificateFile), signingDer, 0644);
}

void KeyStore::MarkRenewed(bool renewed) const {
  // Reads the whole description and writes it back, so the other fields survive the change of the
  // one flag.
  KeyInfo info = ReadInfo();
  info.renewed = renewed;
  WriteFileOrThrow(PathOf(kInfoFile), FormatInfo(info), 0600);
}

void KeyStore::WritePrivateKey(EVP_PKEY* key, std::string_view pin) const {
  CheckPin(pin, "PIN");
  OSSL_LIB_CTX* context = CryptoAlgorithms().context;
  P8InfoPtr plain(EVP_PKEY2PKCS8(key));
  if (!plain) ThrowOpenSslError("cannot encode the private key");
  EVP_CIPHER* aes = EVP_CIPHER_fetch(context, "AES-256-CBC", nullptr);
  if (aes == nullptr) ThrowOpenSslError("AES-256-CBC is not available");
  // With no salt and no IV given, OpenSSL makes random ones. The same key under the same PIN
  // therefore gives a different file each time.
  X509_ALGOR* pbe = PKCS5_pbe2_set_iv_ex(aes, static_cast<int>(kPinIterations), nullptr, 0, nullptr,
                                         NID_hmacWithSHA256, context);
  // The algorithm record holds only identifiers and parameters, so the fetched cipher can go
  // before pbe is tested, which covers both outcomes.
  EVP_CIPHER_free(aes);
  if (pbe == nullptr) ThrowOpenSslError("cannot set up the key encryption");
  // On success the new structure owns pbe and frees it with itself. Only on failure does pbe still
  // belong to this method, hence the free in the branch below.
  X509SigPtr encrypted(PKCS8_set0_pbe_ex(pin.data(), static_cast<int>(pin.size()), plain.get(), pbe,
                                         context, nullptr));
  if (!encrypted) {
    X509_ALGOR_free(pbe);
    ThrowOpenSslError("cannot encrypt the private key");
  }
  BioPtr out = WriteBio();
  if (PEM_write_bio_PKCS8(out.get(), encrypted.get()) != 1) {
    ThrowOpenSslError("cannot write the private key");
  }
  WriteFileOrThrow(PathOf(kPrivateKeyFile), BioBytes(out.get()), 0600);
}

}  // namespace qvcrypt
