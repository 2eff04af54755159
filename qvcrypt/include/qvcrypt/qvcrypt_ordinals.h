/* The ordinal contract of libQVCrypt.so: the number, the signature and the buffer sizes of every
 * entry that the system's modules bind by ordinal through QvProcByOrdinal. Used by the library
 * itself, by the framework's binding TQVCrypt and by test doubles of the library, so that all of
 * them agree on one table. Plain C, fixed-width types only.
 *
 * Conventions of every entry:
 * - A result of type int32_t named "flag" is 1 on success and 0 on failure. On failure the
 *   calling thread's last error text (ordinal 40) says why; an entry that takes an error buffer
 *   also writes the text there, zero-terminated and cut to the buffer's size below.
 * - Lengths are int32_t; a negative length is refused.
 * - A buffer that the library allocates (an argument of type char** that it fills) belongs to the
 *   library and is given back through QvCryptFreeBuffer (ordinal 4).
 * - An output buffer that the caller allocates is exactly as large as the sizes below say (or,
 *   for the ciphers, as the data plus the stated extra); the library never writes beyond it.
 * - No entry lets an exception escape.
 * - State is per thread: the last error text always, the login state (ordinal 48) unless a thread
 *   shares another thread's through ordinal 31.
 */
#ifndef QVCRYPT_QVCRYPT_ORDINALS_H_
#define QVCRYPT_QVCRYPT_ORDINALS_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Buffer sizes that callers allocate and the library respects. */
enum {
  kQvCryptErrorTextSize = 256,      /* error buffers of most entries */
  kQvCryptThreadErrorSize = 128,    /* error buffer of ordinal 31 */
  kQvCryptKeyNoErrorSize = 512,     /* error buffer of ordinal 51 */
  kQvCryptLastErrorSize = 1024,     /* output of ordinal 40 */
  kQvCryptDigestOutSize = 128,      /* digest and HMAC outputs (ordinals 20, 22, 23) */
  kQvCryptCertOutSize = 2048,       /* certificate and public key outputs (ordinals 14, 18) */
  kQvCryptCertFieldOutSize = 1024,  /* certificate field output (ordinal 10) */
  kQvCryptKeyNoOutSize = 128,       /* key number output (ordinal 51) */
  kQvCryptChainIdOutSize = 256,     /* chain identifier output (ordinal 12) */
  kQvCryptKeyLanguageOutSize = 100, /* key language output (ordinal 50) */
  kQvCryptPasswordMaxLength = 20    /* longest password of ordinal 43 */
};

/* Algorithm codes of ordinal 20 and the symmetric mode of ordinals 19 and 21. */
enum { kQvCryptAlgorithmMd5 = 769, kQvCryptAlgorithmSha1 = 770, kQvCryptSymmetricMode = 513 };

/* Ordinal numbers. */
enum {
  kQvCryptOrdCreateFse = 1,
  kQvCryptOrdInitFse = 2,
  kQvCryptOrdFreeFse = 3,
  kQvCryptOrdFreeBuffer = 4,
  kQvCryptOrdVerifyCertChain = 5,
  kQvCryptOrdChangeKeyPin = 6,
  kQvCryptOrdClearCertChain = 7,
  kQvCryptOrdMakeRenewRequest = 8,
  kQvCryptOrdGetCertField = 10,
  kQvCryptOrdGetCertChain = 11,
  kQvCryptOrdGetCertChainId = 12,
  kQvCryptOrdMyPublicKey = 14,
  kQvCryptOrdReserved16 = 16, /* the Reserved ones have no function of their own */
  kQvCryptOrdRc4Crypt = 17,
  kQvCryptOrdReadCert = 18,
  kQvCryptOrdSymkeyDecrypt = 19,
  kQvCryptOrdDigest = 20,
  kQvCryptOrdSymkeyEncrypt = 21,
  kQvCryptOrdHmacMd5 = 22,
  kQvCryptOrdHmacSha1 = 23,
  kQvCryptOrdMarkCertRenewal = 24,
  kQvCryptOrdSign = 25,
  kQvCryptOrdWriteCert = 27,
  kQvCryptOrdReserved28 = 28,
  kQvCryptOrdLoadEncryptStream = 29,
  kQvCryptOrdSaveEncryptStream = 30,
  kQvCryptOrdInitCryptThreadData = 31,
  kQvCryptOrdLoadEncryptStreamWithKey = 32,
  kQvCryptOrdSaveEncryptStreamWithKey = 33,
  kQvCryptOrdDecodeKeyText = 34,
  kQvCryptOrdIsDoubleCertKey = 35,
  kQvCryptOrdWriteDoubleCert = 36,
  kQvCryptOrdVerifySign = 39,
  kQvCryptOrdGetCryptErrorText = 40,
  kQvCryptOrdEncryptDes = 41,
  kQvCryptOrdDecryptDes = 42,
  kQvCryptOrdMakePasswordKey = 43,
  kQvCryptOrdReserved44 = 44,
  kQvCryptOrdReserved45 = 45,
  kQvCryptOrdReserved46 = 46,
  kQvCryptOrdGetKeyType = 47,
  kQvCryptOrdLoginThreadInit = 48,
  kQvCryptOrdReserved49 = 49,
  kQvCryptOrdGetKeyLanguage = 50,
  kQvCryptOrdGetKeyNo = 51,
  /* Every ordinal from 1 to this one has an entry; those without a listed signature take no
   * argument, return a failed flag and leave an error text. */
  kQvCryptOrdLast = 51
};

/* 1: prepares the secure envelope for a certificate-chain file and an environment (0, 1, 2). */
typedef int32_t (*QvCryptCreateFseFn)(const char* chainFile, int32_t environment);
/* 2: opens the user's key with the PIN; error buffer of kQvCryptErrorTextSize. */
typedef int32_t (*QvCryptInitFseFn)(int32_t certificateLogin, const char* pin, char* error);
/* 3: closes the secure envelope. */
typedef void (*QvCryptFreeFseFn)(void);
/* 4: gives back a buffer the library returned; null is ignored. */
typedef void (*QvCryptFreeBufferFn)(void* buffer);
/* 5: non-zero when the DER chain is trusted. */
typedef int32_t (*QvCryptVerifyCertChainFn)(const char* derChain, int32_t length);
/* 6: changes the key's PIN; error buffer of kQvCryptErrorTextSize. */
typedef int32_t (*QvCryptChangeKeyPinFn)(const char* oldPin, const char* newPin, char* error);
/* 7: discards the stored certificate chain. */
typedef void (*QvCryptClearCertChainFn)(void);
/* 8: the renewal request of the current certificate, in a library buffer. */
typedef int32_t (*QvCryptMakeRenewRequestFn)(char** request, int32_t* length);
/* 10: one field of a certificate into a buffer of kQvCryptCertFieldOutSize. */
typedef int32_t (*QvCryptGetCertFieldFn)(const char* certificate, int32_t certificateLength,
                                         const char* fieldName, const char* partName, char* out,
                                         int32_t* outLength);
/* 11: the stored chain of a chain number, in a library buffer. */
typedef int32_t (*QvCryptGetCertChainFn)(int32_t chainNumber, char** chain, int32_t* length);
/* 12: the zero-terminated chain identifier of a host into a buffer of kQvCryptChainIdOutSize. */
typedef int32_t (*QvCryptGetCertChainIdFn)(const char* hostName, char* out);
/* 14: the public key bytes (for RSA the DER RSAPublicKey) of a certificate, or of the key's
 * certificate when the input is empty, into a buffer of kQvCryptCertOutSize. */
typedef int32_t (*QvCryptMyPublicKeyFn)(char* out, int32_t* outLength, const char* input,
                                        int32_t* inputLength);
/* 17: RC4 of length bytes under a zero-terminated text key, written to *out (caller's buffer of
 * at least length bytes). */
typedef int32_t (*QvCryptRc4CryptFn)(const char* data, int32_t length, char** out, const char* key);
/* 18: the user's certificate (DER) into a buffer of kQvCryptCertOutSize; length 0 when no key is
 * inserted or the key holds no certificate yet. */
typedef int32_t (*QvCryptReadCertFn)(char* out, int32_t* length);
/* 19 and 21: the length-preserving symmetric cipher of kQvCryptSymmetricMode under a
 * zero-terminated text key, written to *out (caller's buffer of length + 1 bytes). */
typedef int32_t (*QvCryptSymkeyFn)(const char* key, int32_t mode, const char* data, char** out,
                                   int32_t length);
/* 20: the raw digest (algorithm kQvCryptAlgorithmMd5 or kQvCryptAlgorithmSha1) into a buffer of
 * kQvCryptDigestOutSize; error buffer of kQvCryptErrorTextSize. */
typedef int32_t (*QvCryptDigestFn)(const char* data, int32_t length, int32_t algorithm, char* out,
                                   int32_t* outLength, char* error);
/* 22 and 23: HMAC-MD5 and HMAC-SHA1 under a zero-terminated text key into a buffer of
 * kQvCryptDigestOutSize. */
typedef int32_t (*QvCryptHmacFn)(const char* data, int32_t length, const char* key, char* out,
                                 int32_t* outLength);
/* 24: marks the certificate as renewed. */
typedef int32_t (*QvCryptMarkCertRenewalFn)(int32_t renewed);
/* 25: signs with the user's key opened by ordinal 2; the signature in a library buffer; error
 * buffer of kQvCryptErrorTextSize. */
typedef int32_t (*QvCryptSignFn)(const char* data, int32_t length, char** signature,
                                 int32_t* signatureLength, char* error);
/* 27: writes a certificate to the user's key. */
typedef int32_t (*QvCryptWriteCertFn)(const char* certificate, int32_t length);
/* 29: reads an encrypted stream with the installation's key; the content in a library buffer. */
typedef int32_t (*QvCryptLoadStreamFn)(const char* path, char** content, int32_t* length);
/* 30: writes an encrypted stream with the installation's key. */
typedef int32_t (*QvCryptSaveStreamFn)(const char* path, const char* content, int32_t length);
/* 31: the calling thread shares the state of a main thread; error buffer of
 * kQvCryptThreadErrorSize. */
typedef int32_t (*QvCryptInitThreadDataFn)(uint32_t mainThreadId, char* error);
/* 32: as 29, keyed by a zero-terminated text key. */
typedef int32_t (*QvCryptLoadStreamWithKeyFn)(const char* path, char** content, int32_t* length,
                                              const char* key);
/* 33: as 30, keyed by a zero-terminated text key. */
typedef int32_t (*QvCryptSaveStreamWithKeyFn)(const char* path, const char* content, int32_t length,
                                              const char* key);
/* 34: the key bytes of a key text made by ordinal 43, in a library buffer. */
typedef int32_t (*QvCryptDecodeKeyTextFn)(const char* keyText, char** key, int32_t* length);
/* 35: non-zero when the key holds two certificates. */
typedef int32_t (*QvCryptIsDoubleCertKeyFn)(void);
/* 36: writes the signing certificate, the encryption certificate and the encryption key to the
 * user's key; error buffer of kQvCryptErrorTextSize. */
typedef int32_t (*QvCryptWriteDoubleCertFn)(const char* signingCert, int32_t signingLength,
                                            const char* encryptionCert, int32_t encryptionLength,
                                            const char* encryptionKey, int32_t keyLength,
                                            char* error);
/* 39: verifies a signature; error buffer of kQvCryptErrorTextSize. */
typedef int32_t (*QvCryptVerifySignFn)(const char* key, int32_t keyLength, const char* data,
                                       int32_t length, const char* signature,
                                       int32_t signatureLength, char* error);
/* 40: the calling thread's last error text into a buffer of kQvCryptLastErrorSize; returns its
 * length. */
typedef int32_t (*QvCryptGetErrorTextFn)(char* out);
/* 41 and 42: single DES (64-bit CFB, zero IV) under an 8-byte key, length-preserving, written to
 * *out (caller's buffer of length + 1 bytes). */
typedef int32_t (*QvCryptDesFn)(const char* key, int32_t keyLength, const char* data, char** out,
                                int32_t length);
/* 43: the key text of a password of 1 to kQvCryptPasswordMaxLength characters, zero-terminated in
 * a library buffer. */
typedef int32_t (*QvCryptMakePasswordKeyFn)(const char* password, char** keyText);
/* 47: the type number of the user's key. */
typedef int32_t (*QvCryptGetKeyTypeFn)(void);
/* 48: hands the installation's global key text to the calling thread's login state. */
typedef void (*QvCryptLoginThreadInitFn)(const char* globalKey);
/* 50: "chn", "fan" or "eng" into a buffer of kQvCryptKeyLanguageOutSize. */
typedef int32_t (*QvCryptGetKeyLanguageFn)(char* out);
/* 51: the key number into a buffer of kQvCryptKeyNoOutSize; error buffer of
 * kQvCryptKeyNoErrorSize. */
typedef int32_t (*QvCryptGetKeyNoFn)(const char* reserved, char* out, int32_t* outLength,
                                     char* error);
/* Ordinals without a function of their own (16, 28, 44, 45, 46, 49 and the gaps). */
typedef int32_t (*QvCryptReservedFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* QVCRYPT_QVCRYPT_ORDINALS_H_ */
