// TQVCrypt: binding of the library's ordinals, the thread set-up and the last error text.
#include "framework/bindings/t_qv_crypt.h"

#include <string>
#include <vector>

#include "framework/bindings/error_text_buffer.h"
#include "framework/bindings/library_buffer.h"
#include "framework/bindings/ordinal_binder.h"
#include "framework/config/config_registry.h"
#include "framework/config/store_access.h"
#include "framework/types/qv_property.h"
#include "framework/types/t_exception.h"
#include "qvplatform/file_system.h"
#include "qvplatform/log.h"
#include "qvplatform/modules.h"
#include "qvplatform/threads.h"

// Connects the program to the crypto library: construction looks up the library's entries by
// ordinal, records the current thread as the main one and runs the login initialisation for it.
// Other threads can then join that thread's crypto state through InitThreadGlobalData. The
// remaining methods fetch the library's last error text and copy its buffers into strings. The
// global pointer starts as null and gives EncipherLogLine its access to the binding.
TQVCrypt* g_QVCrypt = nullptr;

std::string EncipherLogLine(const std::string& line, const std::string& password) {
  // The global is read once into a local, so the null test and the call use the same pointer.
  TQVCrypt* crypt = g_QVCrypt;
  if (crypt == nullptr) throw TException("the crypto binding does not exist yet");
  return crypt->SymkeyEncrypt(line, password);
}

namespace {

constexpr char kMissingEntryId[] = "QVFR037";
constexpr char kMainThreadIdKey[] = "SYS:BASE:MAINTHREADID";

}  // namespace

// The application name must be stored before Init runs, because Init ends in LoginThreadInit,
// which builds a registry path from it. The initialiser list guarantees that order.
TQVCrypt::TQVCrypt(void* hQVCrypt, const std::string& appName)
    : appName_(appName), fileSystem_(&platform::DefaultFileSystem()) {
  Init(hQVCrypt);
}

TQVCrypt::~TQVCrypt() = default;

void TQVCrypt::Init(void* hQVCrypt) {
  module_ = hQVCrypt;
  // The order of the system's design; every lookup is made, then the missing ones are judged.
  OrdinalBinder binder(hQVCrypt);
  binder.Bind(kQvCryptOrdChangeKeyPin, pChangeKeyPin);
  binder.Bind(kQvCryptOrdCreateFse, pCreateFSE);
  binder.Bind(kQvCryptOrdFreeBuffer, pFreeCryptBuffer);
  binder.Bind(kQvCryptOrdMakeRenewRequest, pMakeRenewRequest);
  binder.Bind(kQvCryptOrdGetCertField, pGetCertField);
  binder.Bind(kQvCryptOrdInitFse, pInitFSE);
  binder.Bind(kQvCryptOrdMyPublicKey, pMyPublicKey);
  binder.Bind(kQvCryptOrdReserved16, pOrdinal16);
  binder.Bind(kQvCryptOrdRc4Crypt, pRC4Crypt);
  binder.Bind(kQvCryptOrdReadCert, pReadCert);
  binder.Bind(kQvCryptOrdFreeFse, pFreeFSE);
  binder.Bind(kQvCryptOrdSymkeyDecrypt, pSymkeyDecrypt);
  binder.Bind(kQvCryptOrdDigest, pSEDigest);
  binder.Bind(kQvCryptOrdSymkeyEncrypt, pSymkeyEncrypt);
  binder.Bind(kQvCryptOrdEncryptDes, pEncryptDes);
  binder.Bind(kQvCryptOrdDecryptDes, pDecryptDes);
  binder.Bind(kQvCryptOrdHmacMd5, pSEHMAC_MD5);
  binder.Bind(kQvCryptOrdHmacSha1, pSEHMAC_SHA1);
  // Bound as optional, so the pointer can be null after a successful Init and has to be tested
  // before use.
  binder.BindOptional(kQvCryptOrdWriteDoubleCert, pWriteDoubleCert);
  binder.Bind(kQvCryptOrdReserved28, pOrdinal28);
  binder.Bind(kQvCryptOrdLoadEncryptStream, pLoadEncryptStream);
  binder.Bind(kQvCryptOrdSaveEncryptStream, pSaveEncryptStream);
  // Also optional: InitThreadGlobalData tests this pointer and throws when it is null.
  binder.BindOptional(kQvCryptOrdInitCryptThreadData, pInitCryptThreadData);
  binder.Bind(kQvCryptOrdVerifySign, pVerifySign);
  binder.Bind(kQvCryptOrdGetCryptErrorText, pGetCryptErrorText);
  binder.Bind(kQvCryptOrdSaveEncryptStreamWithKey, pSaveEncryptStreamWithKey);
  binder.Bind(kQvCryptOrdLoadEncryptStreamWithKey, pLoadEncryptStreamWithKey);
  binder.Bind(kQvCryptOrdMakePasswordKey, pMakePasswordKey);
  binder.Bind(kQvCryptOrdDecodeKeyText, pDecodeKeyText);
  binder.Bind(kQvCryptOrdReserved44, pOrdinal44);
  binder.Bind(kQvCryptOrdReserved45, pOrdinal45);
  binder.Bind(kQvCryptOrdReserved46, pOrdinal46);
  binder.Bind(kQvCryptOrdGetKeyType, pGetKeyType);
  binder.Bind(kQvCryptOrdSign, pSign);
  binder.Bind(kQvCryptOrdLoginThreadInit, pLoginThreadInit);
  binder.Bind(kQvCryptOrdReserved49, pOrdinal49);
  binder.Bind(kQvCryptOrdGetKeyLanguage, pGetKeyLanguage);
  binder.Bind(kQvCryptOrdGetKeyNo, pGetKeyNo);
  // This must stay ahead of LoginThreadInit below, which calls through one of the bound pointers
  // without a null test.
  binder.RequireAll("the crypto library", kMissingEntryId);

  // Whichever thread runs Init is taken as the main thread, so the object has to be created on the
  // thread whose crypto state others are to share.
  mainThreadId_ = platform::CurrentThreadId();
  // The id is also published in the module store, where code without access to this object can
  // read it.
  ModuleStoreAccess().SetInt(kMainThreadIdKey, static_cast<int32_t>(mainThreadId_));
  LoginThreadInit();
}

// Reads the GlobalKey value from the application's machine registry key and passes it to the
// library. With appName_ "Demo" the key is SOFTWARE\ZRT\Demo\Application.
void TQVCrypt::LoginThreadInit() {
  QVProperty record;
  ReadConfigMachineKey("SOFTWARE\\ZRT\\" + appName_ + "\\Application", record);
  const std::string globalKey = record.GetValue("GlobalKey");
  pLoginThreadInit(globalKey.c_str());
}

// Uses the thread id recorded by Init, so it fits threads that join the creator of this object.
void TQVCrypt::InitThreadGlobalData() { InitThreadGlobalData(mainThreadId_); }

// Call this on the thread that is to join; the argument names the thread whose crypto state it
// shares. An absent entry and a refused call both throw.
void TQVCrypt::InitThreadGlobalData(unsigned long mainThreadId) {
  if (pInitCryptThreadData == nullptr) {
    throw TException(
        "the crypto library has no InitCryptThreadData (ordinal 31): this thread cannot share "
        "the crypto state of thread " +
        std::to_string(mainThreadId));
  }
  ErrorTextBuffer<kQvCryptThreadErrorSize> error;
  if (!pInitCryptThreadData(static_cast<uint32_t>(mainThreadId), error.text)) {
    // The text comes from the buffer filled by this very call, not from GetLastError.
    throw TException(error.Text());
  }
}

std::string TQVCrypt::GetLastError() {
  char text[kQvCryptLastErrorSize] = {};
  pGetCryptErrorText(text);
  // The last byte is forced to zero, so the string ends inside the buffer even when the library
  // fills it completely.
  text[sizeof text - 1] = '\0';
  return std::string(text);
}

// The fallback is used only when the library reports an empty text, so a caller with a non-empty
// fallback gets a message in either case.
std::string TQVCrypt::LibraryError(const char* fallback) {
  std::string text = GetLastError();
  return text.empty() ? std::string(fallback) : text;
}

std::string TQVCrypt::TakeLibraryBuffer(char* buffer, int32_t length) {
  // The library's own free function is handed along, because memory allocated by the library must
  // be released by it and not by this module's allocator.
  return CopyAndRelease(buffer, length, pFreeCryptBuffer);
}

// For results that come without a length and are read as text; the release goes through the same
// library function.
std::string TQVCrypt::TakeLibraryText(char* buffer) {
  return CopyTextAndRelease(buffer, pFreeCryptBuffer);
}
