// Binding of the crypto library's entries by ordinal.
#include "comm/state/crypto_entry_points.h"

#include "qvplatform/modules.h"

namespace qvcom {
namespace {

template <typename Fn>
bool Bind(void* module, unsigned ordinal, Fn* entry) {
  *entry = reinterpret_cast<Fn>(
      platform::BindByOrdinal(static_cast<platform::ModuleHandle>(module), ordinal));
  return *entry != nullptr;
}

}  // namespace

bool BindCryptoEntryPoints(void* cryptModule, CryptoEntryPoints* e) {
  bool all = true;
  all &= Bind(cryptModule, kQvCryptOrdVerifyCertChain, &e->verify_cert_chain);
  all &= Bind(cryptModule, kQvCryptOrdFreeBuffer, &e->free_crypt_buffer);
  all &= Bind(cryptModule, kQvCryptOrdMarkCertRenewal, &e->mark_cert_renewal);
  all &= Bind(cryptModule, kQvCryptOrdSign, &e->sign);
  all &= Bind(cryptModule, kQvCryptOrdWriteCert, &e->write_cert);
  all &= Bind(cryptModule, kQvCryptOrdRc4Crypt, &e->rc4_crypt);
  all &= Bind(cryptModule, kQvCryptOrdLoadEncryptStreamWithKey, &e->load_encrypt_stream_with_key);
  all &= Bind(cryptModule, kQvCryptOrdSaveEncryptStreamWithKey, &e->save_encrypt_stream_with_key);
  all &= Bind(cryptModule, kQvCryptOrdDecodeKeyText, &e->decode_key_text);
  all &= Bind(cryptModule, kQvCryptOrdIsDoubleCertKey, &e->is_double_cert_key);
  all &= Bind(cryptModule, kQvCryptOrdWriteDoubleCert, &e->write_double_cert);
  all &= Bind(cryptModule, kQvCryptOrdGetKeyType, &e->get_key_type);
  all &= Bind(cryptModule, kQvCryptOrdGetKeyLanguage, &e->get_key_language);
  return all;
}

}  // namespace qvcom
