// The crypto library's entries that InitCom binds into a thread's state, by ordinal, from the
// crypto module the caller loaded. All thirteen are required; a module that lacks one fails
// InitCom with QVCM104.
#pragma once

#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcom {

struct CryptoEntryPoints {
  QvCryptVerifyCertChainFn verify_cert_chain = nullptr;               // 5
  QvCryptFreeBufferFn free_crypt_buffer = nullptr;                    // 4
  QvCryptWriteCertFn write_cert = nullptr;                            // 27
  QvCryptMarkCertRenewalFn mark_cert_renewal = nullptr;               // 24
  QvCryptSignFn sign = nullptr;                                       // 25
  QvCryptRc4CryptFn rc4_crypt = nullptr;                              // 17
  QvCryptLoadStreamWithKeyFn load_encrypt_stream_with_key = nullptr;  // 32
  QvCryptSaveStreamWithKeyFn save_encrypt_stream_with_key = nullptr;  // 33
  QvCryptDecodeKeyTextFn decode_key_text = nullptr;                   // 34
  QvCryptIsDoubleCertKeyFn is_double_cert_key = nullptr;              // 35
  QvCryptWriteDoubleCertFn write_double_cert = nullptr;               // 36
  QvCryptGetKeyTypeFn get_key_type = nullptr;                         // 47
  QvCryptGetKeyLanguageFn get_key_language = nullptr;                 // 50
};

// The entry of one ordinal of the module, or null.
void* BindCryptoOrdinal(void* cryptModule, unsigned ordinal);

template <typename Fn>
bool BindCryptoEntry(void* cryptModule, unsigned ordinal, Fn* entry) {
  *entry = reinterpret_cast<Fn>(BindCryptoOrdinal(cryptModule, ordinal));
  return *entry != nullptr;
}

// Binds the entries in the order 5, 4, 24, 25, 27, 17, 32, 33, 34, 35, 36, 47, 50. Every look-up
// is made; false when any of them is missing (the entries found stay bound).
bool BindCryptoEntryPoints(void* cryptModule, CryptoEntryPoints* entries);

}  // namespace qvcom
