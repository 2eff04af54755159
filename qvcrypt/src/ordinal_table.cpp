// The library's one export: QvProcByOrdinal, the entry of each ordinal from 1 to kQvCryptOrdLast.
// Ordinals that no caller gives a function to answer with a failed flag and an error text.
#include <array>
#include <string>

#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt {
namespace {

template <unsigned Ordinal>
int32_t Reserved() {
  return RunFlagEntry(
      [] { throw CryptError("ordinal " + std::to_string(Ordinal) + " has no function"); });
}

struct OrdinalRow {
  unsigned ordinal;
  void* entry;
};

template <typename Fn>
void* Entry(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

// Ordinal, entry; the signatures are those of qvcrypt/qvcrypt_ordinals.h.
const OrdinalRow kRows[] = {
    {kQvCryptOrdCreateFse, Entry(&entries::CreateFse)},
    {kQvCryptOrdInitFse, Entry(&entries::InitFse)},
    {kQvCryptOrdFreeFse, Entry(&entries::FreeFse)},
    {kQvCryptOrdFreeBuffer, Entry(&entries::FreeCryptBuffer)},
    {kQvCryptOrdVerifyCertChain, Entry(&entries::VerifyCertChain)},
    {kQvCryptOrdChangeKeyPin, Entry(&entries::ChangeKeyPin)},
    {kQvCryptOrdClearCertChain, Entry(&entries::ClearCertChain)},
    {kQvCryptOrdMakeRenewRequest, Entry(&entries::MakeRenewRequest)},
    {9, Entry(&Reserved<9>)},
    {kQvCryptOrdGetCertField, Entry(&entries::GetCertField)},
    {kQvCryptOrdGetCertChain, Entry(&entries::GetCertChain)},
    {kQvCryptOrdGetCertChainId, Entry(&entries::GetCertChainId)},
    {13, Entry(&Reserved<13>)},
    {kQvCryptOrdMyPublicKey, Entry(&entries::MyPublicKey)},
    {15, Entry(&Reserved<15>)},
    {16, Entry(&Reserved<16>)},
    {kQvCryptOrdRc4Crypt, Entry(&entries::Rc4Crypt)},
    {kQvCryptOrdReadCert, Entry(&entries::ReadCert)},
    {kQvCryptOrdSymkeyDecrypt, Entry(&entries::SymkeyDecrypt)},
    {kQvCryptOrdDigest, Entry(&entries::SeDigest)},
    {kQvCryptOrdSymkeyEncrypt, Entry(&entries::SymkeyEncrypt)},
    {kQvCryptOrdHmacMd5, Entry(&entries::HmacMd5)},
    {kQvCryptOrdHmacSha1, Entry(&entries::HmacSha1)},
    {kQvCryptOrdMarkCertRenewal, Entry(&entries::MarkCertRenewal)},
    {kQvCryptOrdSign, Entry(&entries::Sign)},
    {26, Entry(&Reserved<26>)},
    {kQvCryptOrdWriteCert, Entry(&entries::WriteCert)},
    {28, Entry(&Reserved<28>)},
    {kQvCryptOrdLoadEncryptStream, Entry(&entries::LoadEncryptStream)},
    {kQvCryptOrdSaveEncryptStream, Entry(&entries::SaveEncryptStream)},
    {kQvCryptOrdInitCryptThreadData, Entry(&entries::InitCryptThreadData)},
    {kQvCryptOrdLoadEncryptStreamWithKey, Entry(&entries::LoadEncryptStreamWithKey)},
    {kQvCryptOrdSaveEncryptStreamWithKey, Entry(&entries::SaveEncryptStreamWithKey)},
    {kQvCryptOrdDecodeKeyText, Entry(&entries::DecodeKeyText)},
    {kQvCryptOrdIsDoubleCertKey, Entry(&entries::IsDoubleCertKey)},
    {kQvCryptOrdWriteDoubleCert, Entry(&entries::WriteDoubleCert)},
    {37, Entry(&Reserved<37>)},
    {38, Entry(&Reserved<38>)},
    {kQvCryptOrdVerifySign, Entry(&entries::VerifySign)},
    {kQvCryptOrdGetCryptErrorText, Entry(&entries::GetCryptErrorText)},
    {kQvCryptOrdEncryptDes, Entry(&entries::EncryptDes)},
    {kQvCryptOrdDecryptDes, Entry(&entries::DecryptDes)},
    {kQvCryptOrdMakePasswordKey, Entry(&entries::MakePasswordKey)},
    {44, Entry(&Reserved<44>)},
    {45, Entry(&Reserved<45>)},
    {46, Entry(&Reserved<46>)},
    {kQvCryptOrdGetKeyType, Entry(&entries::GetKeyType)},
    {kQvCryptOrdLoginThreadInit, Entry(&entries::LoginThreadInit)},
    {49, Entry(&Reserved<49>)},
    {kQvCryptOrdGetKeyLanguage, Entry(&entries::GetKeyLanguage)},
    {kQvCryptOrdGetKeyNo, Entry(&entries::GetKeyNo)},
};

static_assert(std::size(kRows) == kQvCryptOrdLast, "one row per ordinal from 1 to the last");

}  // namespace
}  // namespace qvcrypt

extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  for (const qvcrypt::OrdinalRow& row : qvcrypt::kRows) {
    if (row.ordinal == ordinal) return row.entry;
  }
  return nullptr;
}
