// TQVCrypt: the framework's binding of the crypto library QVCrypt (libQVCrypt.so), bound by
// ordinal from a module that someone else loaded. It turns the library's calling style (flags,
// caller buffers, library buffers handed back through ordinal 4) into operations on strings that
// report failure by a result or by TException.
//
// Sources: t_qv_crypt.cpp (binding, thread set-up, last error), t_qv_crypt_codecs.cpp (RC4 with
// Base64, the symmetric and DES ciphers, HMAC, digests), t_qv_crypt_files.cpp (encrypted streams
// and data files), t_qv_crypt_certs.cpp (the user's certificate and key, signatures).
//
// Keys that the system's design built in are settings (qvplatform/settings.h): TextCodecKey (the
// RC4 text codec), DigestMd5Key (MD5), DataFileKey (data files). They are read at each use and
// never logged.
//
// Ownership: the object owns neither the module nor the library's buffers; every library buffer
// is copied and handed back at once. Threads: the entry points, the main thread id and the
// application name are written only by the constructor and Init, before other threads use the
// object; the library keeps its own state per thread, so a thread other than the one that built
// the binding calls InitThreadGlobalData first. The only other state is the last certificate read
// by ReadCert, guarded by its own lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "qvcrypt/qvcrypt_ordinals.h"

namespace platform {
class FileSystem;
}
class TIni;
class TIniPlus;
class QVString;

class TQVCrypt {
 public:
  // Binds the module (Init); TException "QVFR037" when a required ordinal is missing, or the
  // store's TException when the main thread id cannot be stored. The module is not freed.
  TQVCrypt(void* hQVCrypt, const std::string& appName);
  virtual ~TQVCrypt();
  TQVCrypt(const TQVCrypt&) = delete;
  TQVCrypt& operator=(const TQVCrypt&) = delete;

  // Binds every entry point by ordinal (a missing optional one, 31 or 36, stays null), records
  // the calling thread as the main thread (also under "SYS:BASE:MAINTHREADID" in the store) and
  // runs LoginThreadInit. Rebinding an object to another module is allowed.
  void Init(void* hQVCrypt);
  // Hands the value GlobalKey of HKEY_LOCAL_MACHINE\SOFTWARE\ZRT\<app>\Application (read with
  // ReadConfigMachineKey; empty when absent), as stored, to the library for the calling thread.
  void LoginThreadInit();
  // The calling thread shares the library state of the main thread recorded by Init, or of the
  // named thread. TException with the library's text on refusal, and a text naming ordinal 31
  // when the library lacks that entry.
  void InitThreadGlobalData();
  void InitThreadGlobalData(unsigned long mainThreadId);
  // The calling thread's last error text of the library.
  std::string GetLastError();

  // Codecs and digests. The cipher operations raise TException with the library's text when the
  // library refuses (they never return a buffer the library did not fill).
  // Base64 text -> the RC4 plain bytes under TextCodecKey, padded with zero bytes to the length
  // of the Base64 text; empty for an empty text.
  std::string DecodeRC4Base64(const std::string& text);
  // RC4 under TextCodecKey, then Base64; empty for an empty text.
  std::string EncodeRC4Base64(const std::string& text);
  // RC4 of the data under the key text (up to its first zero byte).
  std::string RC4_Bytes(const std::string& data, const std::string& key);
  // The symmetric cipher of mode 513 (the library's cipher is its own inverse); an empty key
  // returns the data unchanged without calling the library.
  std::string SymkeyEncrypt(const std::string& data, const std::string& key);
  std::string SymkeyDecrypt(const std::string& data, const std::string& key);
  // DES under the key's bytes (8 of them); an empty key returns the data unchanged.
  std::string EncryptDes(const std::string& data, const std::string& key);
  std::string DecryptDes(const std::string& data, const std::string& key);
  // Raw HMAC-MD5 (16 bytes) and HMAC-SHA1 (20 bytes), keyed by the key text up to its first zero
  // byte.
  std::string SEHMAC_MD5(const std::string& data, const std::string& key);
  std::string SEHMAC_SHA1(const std::string& data, const std::string& key);
  // Base64 of SEHMAC_MD5 under DigestMd5Key (24 characters); empty for an empty text.
  std::string MD5(const std::string& text);
  // The raw SHA-1 digest; empty when the library fails (callers then find no match).
  std::string SEDigest(const std::string& data);
  // The MD5 digest as 32 upper-case hexadecimal digits; TException "QVFR038" on failure.
  std::string GetKYID(const std::string& data);

  // Encrypted streams: the library's own authenticated format. A load replaces content only on
  // success; failures are results (the text is in GetLastError).
  bool LoadEncryptStream(const std::string& file, std::string& content);
  bool SaveEncryptStream(const std::string& file, const std::string& content);
  bool LoadEncryptStreamWithKey(const std::string& file, std::string& content,
                                const std::string& key);
  bool SaveEncryptStreamWithKey(const std::string& file, const std::string& content,
                                const std::string& key);
  // Keyed by the library's key of a password of 1 to 20 characters; another length is false
  // without calling the library.
  bool LoadEncryptStreamWithPwd(const std::string& file, std::string& content,
                                const std::string& password);
  bool SaveEncryptStreamWithPwd(const std::string& file, const std::string& content,
                                const std::string& password);
  // A stream parsed at once; the target is emptied first, so a failed load leaves it empty.
  bool LoadEncryptProp(const std::string& file, std::map<std::string, std::string>& out);
  bool LoadEncryptIni(const std::string& file, TIni& out);
  bool LoadEncryptIniPlus(const std::string& file, TIniPlus& out);

  // Data files: the mode-513 encipherment of the whole content under DataFileKey, nothing else.
  // Read: a missing file is created empty and content is left alone; a file that cannot be read
  // raises "read file error:" + path; content that is not printable text after one or two
  // decipherments raises the system's "illegal file" text + path.
  void ReadQVEncryptedFile(const std::string& file, std::string& content);
  // Write: replaces the file atomically; TException "write file error:" + path when it fails.
  void WriteQVEncryptedFile(const std::string& file, const std::string& content);

  // The user's certificate key and signatures. The library's results are checked: a refusal, or
  // a length outside the library's buffer, raises TException with the library's text where the
  // result cannot stand in for a value (a key that holds no certificate gives an empty one).
  //
  // The certificate of the inserted key (DER), also kept as the last certificate read; empty when
  // no key is inserted or the key holds no certificate yet. TException when the key cannot be read.
  std::string ReadCert();
  // One field of the login certificate (store key "SYS:USER:CERT") by field and part name, as
  // the library gives it (README of the library); empty when the certificate lacks that part.
  // TException: the store's text when no certificate was stored, the library's text for a
  // certificate it cannot read or a field it does not know.
  std::string GetCertField(const std::string& fieldName, const std::string& partName);
  // The number of the inserted key; empty when there is none or the library fails. The library's
  // error text is shown in an error box (empty caption) when showError is true. Never raises.
  std::string GetKeyNo(bool showError);
  // The public key (for RSA the DER RSAPublicKey) of a certificate, or of the inserted key's
  // certificate when the input is empty. TException with the library's text when it fails.
  std::string MyPublicKey(const std::string& input);
  // Checks a signature: the key is hexadecimal text (pairs read as "%x"; a last single character
  // is ignored), the signature Base64. TException with the library's text when the signature is
  // not valid or the library refuses.
  void VerifySignature(const std::string& keyHex, const std::string& data,
                       const std::string& signatureBase64);
  // Signs with the inserted key (opened with the PIN by InitFSE): true with the signature's
  // bytes, or false with the library's error text in `signature`.
  bool Sign(const QVString& data, QVString& signature);

  // The file system of the data files (default: the platform's); tests pass a forwarding wrapper.
  // It must outlive its use.
  void SetFileSystem(platform::FileSystem& fileSystem) { fileSystem_ = &fileSystem; }

  // Entry points, public as in the system's design: other code calls some of them directly.
  QvCryptReadCertFn pReadCert = nullptr;                           // 18
  QvCryptHmacFn pSEHMAC_MD5 = nullptr;                             // 22
  QvCryptHmacFn pSEHMAC_SHA1 = nullptr;                            // 23
  QvCryptDigestFn pSEDigest = nullptr;                             // 20
  QvCryptReservedFn pOrdinal28 = nullptr;                          // 28
  QvCryptLoadStreamFn pLoadEncryptStream = nullptr;                // 29
  QvCryptSaveStreamFn pSaveEncryptStream = nullptr;                // 30
  QvCryptLoadStreamWithKeyFn pLoadEncryptStreamWithKey = nullptr;  // 32
  QvCryptSaveStreamWithKeyFn pSaveEncryptStreamWithKey = nullptr;  // 33
  QvCryptCreateFseFn pCreateFSE = nullptr;                         // 1
  QvCryptInitFseFn pInitFSE = nullptr;                             // 2
  QvCryptFreeFseFn pFreeFSE = nullptr;                             // 3
  QvCryptFreeBufferFn pFreeCryptBuffer = nullptr;                  // 4
  QvCryptWriteDoubleCertFn pWriteDoubleCert = nullptr;             // 36, optional
  QvCryptGetCertFieldFn pGetCertField = nullptr;                   // 10
  QvCryptMakeRenewRequestFn pMakeRenewRequest = nullptr;           // 8
  QvCryptMyPublicKeyFn pMyPublicKey = nullptr;                     // 14
  QvCryptChangeKeyPinFn pChangeKeyPin = nullptr;                   // 6
  QvCryptReservedFn pOrdinal16 = nullptr;                          // 16
  QvCryptSymkeyFn pSymkeyDecrypt = nullptr;                        // 19
  QvCryptSymkeyFn pSymkeyEncrypt = nullptr;                        // 21
  QvCryptDesFn pEncryptDes = nullptr;                              // 41
  QvCryptDesFn pDecryptDes = nullptr;                              // 42
  QvCryptRc4CryptFn pRC4Crypt = nullptr;                           // 17
  QvCryptInitThreadDataFn pInitCryptThreadData = nullptr;          // 31, optional
  QvCryptVerifySignFn pVerifySign = nullptr;                       // 39
  QvCryptGetErrorTextFn pGetCryptErrorText = nullptr;              // 40
  QvCryptMakePasswordKeyFn pMakePasswordKey = nullptr;             // 43
  QvCryptDecodeKeyTextFn pDecodeKeyText = nullptr;                 // 34
  QvCryptReservedFn pOrdinal44 = nullptr;                          // 44
  QvCryptReservedFn pOrdinal45 = nullptr;                          // 45
  QvCryptReservedFn pOrdinal46 = nullptr;                          // 46
  QvCryptGetKeyTypeFn pGetKeyType = nullptr;                       // 47
  QvCryptSignFn pSign = nullptr;                                   // 25
  QvCryptLoginThreadInitFn pLoginThreadInit = nullptr;             // 48
  QvCryptReservedFn pOrdinal49 = nullptr;                          // 49
  QvCryptGetKeyLanguageFn pGetKeyLanguage = nullptr;               // 50
  QvCryptGetKeyNoFn pGetKeyNo = nullptr;                           // 51

 private:
  // The library's last error text, or `fallback` when it has none.
  std::string LibraryError(const char* fallback);
  // Runs a cipher entry that writes length (+ 1) bytes through the buffer pointer; TException
  // with the library's text when it fails.
  template <typename Call>
  std::string RunCipher(size_t length, size_t extra, const char* what, Call&& call);
  // HMAC through one of the two keyed-digest entries; TException with the library's text.
  std::string KeyedDigest(QvCryptHmacFn entry, const std::string& data, const std::string& key,
                          const char* what);
  // Copies and hands back a library buffer.
  std::string TakeLibraryBuffer(char* buffer, int32_t length);
  // Copies a zero-terminated library text and hands it back.
  std::string TakeLibraryText(char* buffer);

  uint32_t mainThreadId_ = 0;
  std::mutex certificateMutex_;  // guards certificate_
  std::string certificate_;
  std::string appName_;
  void* module_ = nullptr;
  platform::FileSystem* fileSystem_;
};

// The store key of the loaded library's handle, stored by whichever module loads it.
inline constexpr char kQvCryptHandleKey[] = "SYS:BASEDLL:QVCRYPT";

// The module's process-wide binding: created at module start on the handle stored under
// kQvCryptHandleKey, before other threads use it, and deleted at module stop after they end.
extern TQVCrypt* g_QVCrypt;

// The framework log's cipher (log/framework_log.h: LogLineCipher), which the module installs at
// its start: g_QVCrypt's SymkeyEncrypt of the line under the password; TException when the binding
// does not exist yet.
std::string EncipherLogLine(const std::string& line, const std::string& password);
