// Entries of the user's private key: opening it with the PIN (2) and closing it (3), the PIN
// change (6), signing (25), and the check of a bank signature (39). The opened key lives in the
// calling thread's login state (thread_state.h), so the threads that share that state sign with
// it too; it is never written anywhere.
#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "key_store.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "signatures.h"

namespace qvcrypt::entries {

int32_t InitFse(int32_t certificateLogin, const char* pin, char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [&] {
    // A new opening replaces the old one, also when it fails.
    SetOpenedKey(nullptr);
    // A login without certificate opens no key.
    if (certificateLogin == 0) return;
    const KeyStore store = KeyStore::Configured();
    PkeyPtr key = store.OpenPrivateKey(InputText(pin, "PIN"));
    const std::string certificate = store.ReadCertificate();
    if (!certificate.empty() && !KeyMatchesCertificate(key.get(), certificate)) {
      throw CryptError("the key's certificate does not belong to its private key");
    }
    SetOpenedKey(std::shared_ptr<EVP_PKEY>(key.release(), EVP_PKEY_free));
  });
}

void FreeFse() {
  RunFlagEntry([] { SetOpenedKey(nullptr); });
}

int32_t ChangeKeyPin(const char* oldPin, const char* newPin, char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [&] {
    KeyStore::Configured().ChangePin(InputText(oldPin, "current PIN"),
                                     InputText(newPin, "new PIN"));
  });
}

int32_t Sign(const char* data, int32_t length, char** signature, int32_t* signatureLength,
             char* error) {
  if (signature != nullptr) *signature = nullptr;
  ClearLength(signatureLength);
  return RunFlagEntry(error, kQvCryptErrorTextSize, [&] {
    const std::string_view bytes = InputBytes(data, length);
    if (signatureLength == nullptr) throw CryptError("no output length");
    const std::shared_ptr<EVP_PKEY> key = OpenedKey();
    if (!key) throw CryptError("the key is not open: InitFSE with the PIN comes first");
    ReturnLibraryBuffer(SignData(key.get(), bytes), signature, signatureLength);
  });
}

int32_t VerifySign(const char* key, int32_t keyLength, const char* data, int32_t length,
                   const char* signature, int32_t signatureLength, char* error) {
  return RunFlagEntry(error, kQvCryptErrorTextSize, [&] {
    const PkeyPtr publicKey = DecodeVerificationKey(InputBytes(key, keyLength));
    if (!VerifyData(publicKey.get(), InputBytes(data, length),
                    InputBytes(signature, signatureLength))) {
      throw CryptError("the signature is not valid");
    }
  });
}

}  // namespace qvcrypt::entries
