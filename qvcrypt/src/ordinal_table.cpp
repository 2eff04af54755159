// The library's one export: QvProcByOrdinal, the entry of each ordinal from 1 to kQvCryptOrdLast.
// Ordinals that no caller gives a function to answer with a failed flag and an error text.
#include <array>
#include <string>

#include "crypt_error.h"
#include "entries.h"
#include "entry_support.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/ordinal_table.h"

namespace qvcrypt {
namespace {

// The number is a template argument so that each unused ordinal has a function of its own that
// knows its number, although the caller passes none. Reserved<9>, for example, returns 0 and
// leaves "QVCrypt: ordinal 9 has no function" as the last error.
template <unsigned Ordinal>
int32_t Reserved() {
  // Runs without an error buffer, because the arguments a caller might pass for such an ordinal
  // are unknown. The text is therefore found only in the thread's last error.
  return RunFlagEntry(
      [] { throw CryptError("ordinal " + std::to_string(Ordinal) + " has no function"); });
}

using platform::OrdinalEntry;
using platform::OrdinalRow;

// Ordinal, entry; the signatures are those of qvcrypt/qvcrypt_ordinals.h.
const OrdinalRow kRows[] = {
    {kQvCryptOrdCreateFse, OrdinalEntry(&entries::CreateFse)},
    {kQvCryptOrdInitFse, OrdinalEntry(&entries::InitFse)},
    {kQvCryptOrdFreeFse, OrdinalEntry(&entries::FreeFse)},
    {kQvCryptOrdFreeBuffer, OrdinalEntry(&entries::FreeCryptBuffer)},
    {kQvCryptOrdVerifyCertChain, OrdinalEntry(&entries::VerifyCertChain)},
    {kQvCryptOrdChangeKeyPin, OrdinalEntry(&entries::ChangeKeyPin)},
    {kQvCryptOrdClearCertChain, OrdinalEntry(&entries::ClearCertChain)},
    {kQvCryptOrdMakeRenewRequest, OrdinalEntry(&entries::MakeRenewRequest)},
    {9, OrdinalEntry(&Reserved<9>)},
    {kQvCryptOrdGetCertField, OrdinalEntry(&entries::GetCertField)},
    {kQvCryptOrdGetCertChain, OrdinalEntry(&entries::GetCertChain)},
    {kQvCryptOrdGetCertChainId, OrdinalEntry(&entries::GetCertChainId)},
    {13, OrdinalEntry(&Reserved<13>)},
    {kQvCryptOrdMyPublicKey, OrdinalEntry(&entries::MyPublicKey)},
    {15, OrdinalEntry(&Reserved<15>)},
    {16, OrdinalEntry(&Reserved<16>)},
    {kQvCryptOrdRc4Crypt, OrdinalEntry(&entries::Rc4Crypt)},
    {kQvCryptOrdReadCert, OrdinalEntry(&entries::ReadCert)},
    {kQvCryptOrdSymkeyDecrypt, OrdinalEntry(&entries::SymkeyDecrypt)},
    {kQvCryptOrdDigest, OrdinalEntry(&entries::SeDigest)},
    {kQvCryptOrdSymkeyEncrypt, OrdinalEntry(&entries::SymkeyEncrypt)},
    {kQvCryptOrdHmacMd5, OrdinalEntry(&entries::HmacMd5)},
    {kQvCryptOrdHmacSha1, OrdinalEntry(&entries::HmacSha1)},
    {kQvCryptOrdMarkCertRenewal, OrdinalEntry(&entries::MarkCertRenewal)},
    {kQvCryptOrdSign, OrdinalEntry(&entries::Sign)},
    {26, OrdinalEntry(&Reserved<26>)},
    {kQvCryptOrdWriteCert, OrdinalEntry(&entries::WriteCert)},
    {28, OrdinalEntry(&Reserved<28>)},
    {kQvCryptOrdLoadEncryptStream, OrdinalEntry(&entries::LoadEncryptStream)},
    {kQvCryptOrdSaveEncryptStream, OrdinalEntry(&entries::SaveEncryptStream)},
    {kQvCryptOrdInitCryptThreadData, OrdinalEntry(&entries::InitCryptThreadData)},
    {kQvCryptOrdLoadEncryptStreamWithKey, OrdinalEntry(&entries::LoadEncryptStreamWithKey)},
    {kQvCryptOrdSaveEncryptStreamWithKey, OrdinalEntry(&entries::SaveEncryptStreamWithKey)},
    {kQvCryptOrdDecodeKeyText, OrdinalEntry(&entries::DecodeKeyText)},
    {kQvCryptOrdIsDoubleCertKey, OrdinalEntry(&entries::IsDoubleCertKey)},
    {kQvCryptOrdWriteDoubleCert, OrdinalEntry(&entries::WriteDoubleCert)},
    {37, OrdinalEntry(&Reserved<37>)},
    {38, OrdinalEntry(&Reserved<38>)},
    {kQvCryptOrdVerifySign, OrdinalEntry(&entries::VerifySign)},
    {kQvCryptOrdGetCryptErrorText, OrdinalEntry(&entries::GetCryptErrorText)},
    {kQvCryptOrdEncryptDes, OrdinalEntry(&entries::EncryptDes)},
    {kQvCryptOrdDecryptDes, OrdinalEntry(&entries::DecryptDes)},
    {kQvCryptOrdMakePasswordKey, OrdinalEntry(&entries::MakePasswordKey)},
    {44, OrdinalEntry(&Reserved<44>)},
    {45, OrdinalEntry(&Reserved<45>)},
    {46, OrdinalEntry(&Reserved<46>)},
    {kQvCryptOrdGetKeyType, OrdinalEntry(&entries::GetKeyType)},
    {kQvCryptOrdLoginThreadInit, OrdinalEntry(&entries::LoginThreadInit)},
    {49, OrdinalEntry(&Reserved<49>)},
    {kQvCryptOrdGetKeyLanguage, OrdinalEntry(&entries::GetKeyLanguage)},
    {kQvCryptOrdGetKeyNo, OrdinalEntry(&entries::GetKeyNo)},
};

// Stops the build when a row is added or dropped without moving kQvCryptOrdLast along with it. It
// compares only the count: two rows with the same number, or a row with the wrong entry, still
// compile, so a new row needs its number and its function checked by hand.
static_assert(std::size(kRows) == kQvCryptOrdLast, "one row per ordinal from 1 to the last");

}  // namespace
}  // namespace qvcrypt

// C linkage keeps the name unmangled, so that a program can look it up by this exact name, and the
// default visibility exports it even when the library is built with hidden symbols. The result
// carries no type: the caller must cast it to the signature that belongs to the ordinal, since a
// mismatch is noticed neither by the compiler nor here. Changing the parameters of an entry
// therefore means changing its callers too.
extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  // The table is constant and lives as long as the library is loaded, so a looked-up address may
  // be kept until then. Ordinal 27, for example, leads to WriteCert and 36 to WriteDoubleCert.
  return platform::FindOrdinalEntry(qvcrypt::kRows, ordinal);
}
