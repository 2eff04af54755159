// qvcrypt_keystore: makes the software key stores of libQVCrypt.so (the user's certificate key)
// for tests and demonstrations, and prints what a demonstration of signatures needs.
//
//   qvcrypt_keystore create FOLDER --pin-file FILE [--key-no TEXT] [--subject DN] [--days N]
//                    [--bits N] [--key-type N] [--language chn|fan|eng] [--bank-extension TEXT]
//                    [--ca] [--no-certificate] [--double-cert] [--alt-name NAMES]
//                    [--issuer FOLDER --issuer-pin-file FILE]
//   qvcrypt_keystore certificate FOLDER
//   qvcrypt_keystore public-key FOLDER
//   qvcrypt_keystore sign FOLDER --pin-file FILE INPUT
//   qvcrypt_keystore request FOLDER --pin-file FILE [--subject DN]
//
// create: a new RSA key under the PIN, with a certificate that is self-signed, or signed by the
// key store named by --issuer (made with --ca, a test authority). --no-certificate leaves the
// certificate out (a key whose certificate the bank has not delivered yet); --double-cert marks a
// key that holds a signing and an encryption certificate; --alt-name gives the certificate the
// subject's other names ("IP:127.0.0.1,DNS:localhost", a TLS server's). Without --key-no the
// key number is 16 random hexadecimal digits; it is printed.
// certificate: the key store's certificate in PEM (a trust file of roots, a TLS server's).
// public-key: the hexadecimal DER of the certificate's public key (SubjectPublicKeyInfo), the
// verification-key text of a signature check.
// sign: the Base64 signature of the input file's bytes by the key.
// request: the key's certificate request in PEM (PKCS #10, signed by the key), the application
// that the bank issues a key's first certificate for; the subject is --subject, else the key's
// certificate's, else the one create gives a key without --subject.
//
// A PIN is read from the first line of a file, never from the command line, and is never printed.
#include <openssl/pem.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "certificate.h"
#include "certificate_maker.h"
#include "certificate_request.h"
#include "ciphers.h"
#include "crypt_error.h"
#include "key_store.h"
#include "qvplatform/file_system.h"
#include "signatures.h"

namespace {

using qvcrypt::CryptError;

int Usage() {
  std::fputs(
      "usage: qvcrypt_keystore create FOLDER --pin-file FILE [--key-no TEXT] [--subject DN]\n"
      "           [--days N] [--bits N] [--key-type N] [--language chn|fan|eng]\n"
      "           [--bank-extension TEXT] [--ca] [--no-certificate] [--double-cert]\n"
      "           [--alt-name NAMES] [--issuer FOLDER --issuer-pin-file FILE]\n"
      "       qvcrypt_keystore certificate FOLDER\n"
      "       qvcrypt_keystore public-key FOLDER\n"
      "       qvcrypt_keystore sign FOLDER --pin-file FILE INPUT\n"
      "       qvcrypt_keystore request FOLDER --pin-file FILE [--subject DN]\n",
      stderr);
  return 2;
}

std::string ReadWholeFile(const std::string& path) {
  std::string content;
  const platform::FsStatus status = platform::DefaultFileSystem().ReadFile(path, &content);
  if (!status.ok()) throw CryptError(status.error());
  return content;
}

std::string ReadPin(const std::string& path) {
  std::string pin = ReadWholeFile(path);
  const size_t end = pin.find_first_of("\r\n");
  if (end != std::string::npos) pin.resize(end);
  return pin;
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::string DefaultSubject(const std::string& keyNo) {
  return "CN=" + keyNo + ",O=QvSdk Test,C=CN";
}

int ToInt(const std::string& text, const char* what) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw CryptError(std::string(what) + " is not a number: " + text);
  }
  return value;
}

// Options "--name value" and flags "--name"; positional arguments in order.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::map<std::string, bool> flags;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    auto it = options.find(name);
    return it != options.end() ? it->second : fallback;
  }
};

bool Parse(const std::vector<std::string>& args, Arguments* out) {
  static const char* const kFlags[] = {"--ca", "--no-certificate", "--double-cert"};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      out->positional.push_back(arg);
      continue;
    }
    bool isFlag = false;
    for (const char* flag : kFlags) isFlag = isFlag || arg == flag;
    if (isFlag) {
      out->flags[arg] = true;
    } else if (i + 1 < args.size()) {
      out->options[arg] = args[++i];
    } else {
      return false;
    }
  }
  return true;
}

int Create(const Arguments& a) {
  if (a.positional.size() != 2 || !a.Has("--pin-file")) return Usage();
  const qvcrypt::KeyStore store(a.positional[1]);
  qvcrypt::KeyInfo info;
  info.key_no = a.Get("--key-no", Hex(qvcrypt::RandomBytes(8)));
  info.key_type = ToInt(a.Get("--key-type", "1"), "the key type");
  info.language = a.Get("--language", "chn");
  info.double_cert = a.flags.count("--double-cert") != 0;

  qvcrypt::CertificateRequest request;
  request.subject = a.Get("--subject", DefaultSubject(info.key_no));
  request.days = ToInt(a.Get("--days", "365"), "the number of days");
  request.bank_extension = a.Get("--bank-extension");
  request.ca = a.flags.count("--ca") != 0;
  request.alt_names = a.Get("--alt-name");

  qvcrypt::PkeyPtr key =
      qvcrypt::GenerateRsaKey(static_cast<unsigned>(ToInt(a.Get("--bits", "2048"), "--bits")));
  std::string certificate;
  if (a.flags.count("--no-certificate") == 0) {
    if (a.Has("--issuer")) {
      if (!a.Has("--issuer-pin-file")) return Usage();
      const qvcrypt::KeyStore issuer(a.Get("--issuer"));
      const qvcrypt::PkeyPtr issuerKey = issuer.OpenPrivateKey(ReadPin(a.Get("--issuer-pin-file")));
      const qvcrypt::X509Ptr issuerCertificate =
          qvcrypt::ParseCertificate(issuer.ReadCertificate());
      certificate =
          qvcrypt::IssueCertificate(key.get(), request, issuerKey.get(), issuerCertificate.get());
    } else {
      certificate = qvcrypt::IssueCertificate(key.get(), request, key.get(), nullptr);
    }
  }
  store.Create(info, key.get(), ReadPin(a.Get("--pin-file")));
  if (!certificate.empty()) store.WriteCertificate(certificate);
  std::printf("key store %s made, key number %s\n", store.folder().c_str(), info.key_no.c_str());
  return 0;
}

int Certificate(const Arguments& a) {
  if (a.positional.size() != 2) return Usage();
  const qvcrypt::KeyStore store(a.positional[1]);
  const qvcrypt::X509Ptr certificate = qvcrypt::ParseCertificate(store.ReadCertificate());
  if (PEM_write_X509(stdout, certificate.get()) != 1) {
    throw CryptError("cannot write the certificate");
  }
  return 0;
}

int PublicKey(const Arguments& a) {
  if (a.positional.size() != 2) return Usage();
  const qvcrypt::KeyStore store(a.positional[1]);
  const qvcrypt::X509Ptr certificate = qvcrypt::ParseCertificate(store.ReadCertificate());
  unsigned char* der = nullptr;
  const int length = i2d_PUBKEY(X509_get0_pubkey(certificate.get()), &der);
  if (length <= 0) throw CryptError("cannot encode the public key");
  const std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  std::printf("%s\n", Hex(bytes).c_str());
  return 0;
}

int Sign(const Arguments& a) {
  if (a.positional.size() != 3 || !a.Has("--pin-file")) return Usage();
  const qvcrypt::KeyStore store(a.positional[1]);
  const qvcrypt::PkeyPtr key = store.OpenPrivateKey(ReadPin(a.Get("--pin-file")));
  std::printf(
      "%s\n",
      qvcrypt::Base64Encode(qvcrypt::SignData(key.get(), ReadWholeFile(a.positional[2]))).c_str());
  return 0;
}

int Request(const Arguments& a) {
  if (a.positional.size() != 2 || !a.Has("--pin-file")) return Usage();
  const qvcrypt::KeyStore store(a.positional[1]);
  const qvcrypt::PkeyPtr key = store.OpenPrivateKey(ReadPin(a.Get("--pin-file")));
  const std::string certificate = store.ReadCertificate();
  qvcrypt::X509NamePtr subject;
  if (a.Has("--subject") || certificate.empty()) {
    subject = qvcrypt::SubjectName(a.Get("--subject", DefaultSubject(store.ReadInfo().key_no)));
  } else {
    subject.reset(
        X509_NAME_dup(X509_get_subject_name(qvcrypt::ParseCertificate(certificate).get())));
  }
  const std::string der = qvcrypt::MakeCertificateRequest(key.get(), subject.get());
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  X509_REQ* request = d2i_X509_REQ(nullptr, &cursor, static_cast<long>(der.size()));
  const bool written = request != nullptr && PEM_write_X509_REQ(stdout, request) == 1;
  X509_REQ_free(request);
  if (!written) throw CryptError("cannot write the certificate request");
  return 0;
}

int Run(const std::vector<std::string>& args) {
  Arguments a;
  if (!Parse(args, &a) || a.positional.empty()) return Usage();
  const std::string& command = a.positional[0];
  if (command == "create") return Create(a);
  if (command == "certificate") return Certificate(a);
  if (command == "public-key") return PublicKey(a);
  if (command == "sign") return Sign(a);
  if (command == "request") return Request(a);
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qvcrypt_keystore: %s\n", error.what());
    return 1;
  }
}
