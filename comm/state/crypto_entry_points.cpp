// Binding of the crypto library's entries by ordinal.
#include "comm/state/crypto_entry_points.h"

#include "qvplatform/modules.h"

namespace qvcom {
// Callers keep the module as a plain void*, so the platform's handle type is needed only here.
void* BindCryptoOrdinal(void* cryptModule, unsigned ordinal) {
  return platform::BindByOrdinal(static_cast<platform::ModuleHandle>(cryptModule), ordinal);
}

// Each line pairs an ordinal with a field, and BindCryptoEntry casts to that field's type. The
// compiler can't check the pairing, so a wrong ordinal would show only when the entry is called.
bool BindCryptoEntryPoints(void* cryptModule, CryptoEntryPoints* e) {
  bool all = true;
  // The operator &= evaluates its right side even when all is already false, which && would not.
  // If ordinal 24 is missing, mark_cert_renewal becomes null and the result stays false, yet 25
  // and the rest are still bound.
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdVerifyCertChain, &e->verify_cert_chain);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdFreeBuffer, &e->free_crypt_buffer);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdMarkCertRenewal, &e->mark_cert_renewal);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdSign, &e->sign);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdWriteCert, &e->write_cert);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdRc4Crypt, &e->rc4_crypt);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdLoadEncryptStreamWithKey,
                         &e->load_encrypt_stream_with_key);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdSaveEncryptStreamWithKey,
                         &e->save_encrypt_stream_with_key);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdDecodeKeyText, &e->decode_key_text);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdIsDoubleCertKey, &e->is_double_cert_key);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdWriteDoubleCert, &e->write_double_cert);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdGetKeyType, &e->get_key_type);
  all &= BindCryptoEntry(cryptModule, kQvCryptOrdGetKeyLanguage, &e->get_key_language);
  return all;
}

}  // namespace qvcom
