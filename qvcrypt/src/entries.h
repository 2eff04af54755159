// The C entries of the library, one per ordinal of qvcrypt/qvcrypt_ordinals.h; ordinal_table.cpp
// maps the numbers to them. Every entry catches everything (entry_support.h).
#pragma once

#include <cstdint>

namespace qvcrypt::entries {

// Codecs and digests (codec_entries.cpp).
int32_t Rc4Crypt(const char* data, int32_t length, char** out, const char* key);
int32_t SymkeyDecrypt(const char* key, int32_t mode, const char* data, char** out, int32_t length);
int32_t SymkeyEncrypt(const char* key, int32_t mode, const char* data, char** out, int32_t length);
int32_t SeDigest(const char* data, int32_t length, int32_t algorithm, char* out, int32_t* outLength,
                 char* error);
int32_t HmacMd5(const char* data, int32_t length, const char* key, char* out, int32_t* outLength);
int32_t HmacSha1(const char* data, int32_t length, const char* key, char* out, int32_t* outLength);
int32_t EncryptDes(const char* key, int32_t keyLength, const char* data, char** out,
                   int32_t length);
int32_t DecryptDes(const char* key, int32_t keyLength, const char* data, char** out,
                   int32_t length);

// Streams, password keys and library buffers (stream_entries.cpp).
void FreeCryptBuffer(void* buffer);
int32_t LoadEncryptStream(const char* path, char** content, int32_t* length);
int32_t SaveEncryptStream(const char* path, const char* content, int32_t length);
int32_t LoadEncryptStreamWithKey(const char* path, char** content, int32_t* length,
                                 const char* key);
int32_t SaveEncryptStreamWithKey(const char* path, const char* content, int32_t length,
                                 const char* key);
int32_t DecodeKeyText(const char* keyText, char** key, int32_t* length);
int32_t MakePasswordKey(const char* password, char** keyText);

// Thread state and error texts (state_entries.cpp).
int32_t InitCryptThreadData(uint32_t mainThreadId, char* error);
int32_t GetCryptErrorText(char* out);
void LoginThreadInit(const char* globalKey);

// The user's key and its certificates (sign_entries.cpp, cert_entries.cpp, key_entries.cpp), the
// bank host's certificate chain (chain_entries.cpp) and the secure envelope (key_entries.cpp).
int32_t CreateFse(const char* chainFile, int32_t environment);
int32_t InitFse(int32_t certificateLogin, const char* pin, char* error);
void FreeFse();
int32_t VerifyCertChain(const char* derChain, int32_t length);
int32_t ChangeKeyPin(const char* oldPin, const char* newPin, char* error);
void ClearCertChain();
// Needs a key opened by InitFse and a stored certificate that matches it. Both outputs are set to
// null and 0 before any check, so after a failure the caller finds no stale pointer. On success
// the request sits in a buffer of the library that the caller gives back through FreeCryptBuffer.
int32_t MakeRenewRequest(char** request, int32_t* length);
int32_t GetCertField(const char* certificate, int32_t certificateLength, const char* fieldName,
                     const char* partName, char* out, int32_t* outLength);
int32_t GetCertChain(int32_t chainNumber, char** chain, int32_t* length);
int32_t GetCertChainId(const char* hostName, char* out);
int32_t MyPublicKey(char* out, int32_t* outLength, const char* input, int32_t* inputLength);
int32_t ReadCert(char* out, int32_t* length);
// A nonzero value sets the mark and 0 removes it. The result tells only whether key.info was
// rewritten, not what the mark is now.
int32_t MarkCertRenewal(int32_t renewed);
int32_t Sign(const char* data, int32_t length, char** signature, int32_t* signatureLength,
             char* error);
// Takes DER or PEM and stores DER. The comparison with the private key needs an opened key; with
// none open the certificate is stored after parsing alone.
int32_t WriteCert(const char* certificate, int32_t length);
// Returns the answer itself and not a success flag: 0 stands both for a key with one certificate
// and for a failed read of key.info. Only the thread's last error, cleared at the start of the
// call, tells the two apart.
int32_t IsDoubleCertKey();
// All three inputs are checked before the store is touched: both certificates must parse, and the
// encryption key must not be empty. Only the signing certificate is compared with the opened key,
// since the encryption certificate goes with the separate key delivered here. The error buffer,
// when given, must hold kQvCryptErrorTextSize bytes.
int32_t WriteDoubleCert(const char* signingCert, int32_t signingLength, const char* encryptionCert,
                        int32_t encryptionLength, const char* encryptionKey, int32_t keyLength,
                        char* error);
int32_t VerifySign(const char* key, int32_t keyLength, const char* data, int32_t length,
                   const char* signature, int32_t signatureLength, char* error);
int32_t GetKeyType();
int32_t GetKeyLanguage(char* out);
int32_t GetKeyNo(const char* reserved, char* out, int32_t* outLength, char* error);

}  // namespace qvcrypt::entries
