// The library's one export: QvProcByOrdinal, the entry of each of the 30 ordinals of
// qvcom/qvcom_ordinals.h (3, 4, 6 and 12 have none), null for every other number.
#include "qvplatform/ordinal_table.h"

#include <iterator>

#include "comm/entries/entries.h"
#include "qvcom/qvcom_ordinals.h"

namespace qvcom {
namespace {

using platform::OrdinalEntry;
using platform::OrdinalRow;

// Ordinal, entry; every entry has the signature the contract gives its ordinal.
const OrdinalRow kRows[] = {
    {kQvComOrdInitCom, OrdinalEntry<QvComInitComFn>(&entries::InitCom)},
    {kQvComOrdUninitCom, OrdinalEntry<QvComUninitComFn>(&entries::UninitCom)},
    {kQvComOrdFreeComBuffer, OrdinalEntry<QvComFreeBufferFn>(&entries::FreeComBuffer)},
    {kQvComOrdTestCom, OrdinalEntry<QvComTestComFn>(&entries::TestCom)},
    {kQvComOrdGetSvrDateTime, OrdinalEntry<QvComGetSvrDateTimeFn>(&entries::GetSvrDateTime)},
    {kQvComOrdGetSvrDateTimeParts,
     OrdinalEntry<QvComGetSvrDateTimePartsFn>(&entries::GetSvrDateTimeParts)},
    {kQvComOrdGetSvrProperties, OrdinalEntry<QvComGetSvrPropertiesFn>(&entries::GetSvrProperties)},
    {kQvComOrdGetSvrFile, OrdinalEntry<QvComGetSvrFileFn>(&entries::GetSvrFile)},
    {kQvComOrdCom, OrdinalEntry<QvComComFn>(&entries::Com)},
    {kQvComOrdGetCert, OrdinalEntry<QvComGetCertFn>(&entries::GetCert)},
    {kQvComOrdCertLogin, OrdinalEntry<QvComCertLoginFn>(&entries::CertLogin)},
    {kQvComOrdSetCertRelation, OrdinalEntry<QvComCertLoginFn>(&entries::SetCertRelation)},
    {kQvComOrdRenewCert, OrdinalEntry<QvComRenewCertFn>(&entries::RenewCert)},
    {kQvComOrdSendCom, OrdinalEntry<QvComSendComFn>(&entries::SendCom)},
    {kQvComOrdHttpRequest, OrdinalEntry<QvComHttpRequestFn>(&entries::HttpRequest)},
    {kQvComOrdHttpCom, OrdinalEntry<QvComHttpComFn>(&entries::HttpCom)},
    {kQvComOrdGetSpeed, OrdinalEntry<QvComGetSpeedFn>(&entries::GetSpeed)},
    {kQvComOrdComm, OrdinalEntry<QvComCommFn>(&entries::Comm)},
    {kQvComOrdDataToProperty, OrdinalEntry<QvComDataToPropertyFn>(&entries::DataToProperty)},
    {kQvComOrdPrepareDownloadList,
     OrdinalEntry<QvComPrepareDownloadListFn>(&entries::PrepareDownloadList)},
    {kQvComOrdCofaceCom, OrdinalEntry<QvComCofaceComFn>(&entries::CofaceCom)},
    {kQvComOrdCommString, OrdinalEntry<QvComCommStringFn>(&entries::CommString)},
    {kQvComOrdReadSvrFiles, OrdinalEntry<QvComReadSvrFilesFn>(&entries::ReadSvrFiles)},
    {kQvComOrdFreeComBufferArray,
     OrdinalEntry<QvComFreeBufferArrayFn>(&entries::FreeComBufferArray)},
    {kQvComOrdInitThreadGlobalData,
     OrdinalEntry<QvComInitThreadGlobalDataFn>(&entries::InitThreadGlobalData)},
    {kQvComOrdNeedRenewCert, OrdinalEntry<QvComNeedRenewCertFn>(&entries::NeedRenewCert)},
    {kQvComOrdGetDoubleCert, OrdinalEntry<QvComGetDoubleCertFn>(&entries::GetDoubleCert)},
    {kQvComOrdGetServerPublickey,
     OrdinalEntry<QvComGetServerPublickeyFn>(&entries::GetServerPublickey)},
    {kQvComOrdRequestUrl, OrdinalEntry<QvComRequestUrlFn>(&entries::RequestUrl)},
    {kQvComOrdCommBinary, OrdinalEntry<QvComCommBinaryFn>(&entries::CommBinary)},
};

// Ordinals 1 to 34 less the four gaps make 30 rows, so a row dropped or added by accident stops
// the build here. The count proves nothing more: two rows with the same ordinal, or a row naming
// the wrong entry of the same signature, still compile. Rows 15 and 16 show the risk, since both
// are typed QvComCertLoginFn and swapping their functions would go unnoticed. A new ordinal needs
// its number and typedef in the header, a row above and this number raised together.
static_assert(std::size(kRows) == 30, "the 30 exports of the contract");

}  // namespace
}  // namespace qvcom

// The C linkage keeps the name unmangled, so a lookup by the plain string finds it, and the
// visibility attribute exports it even when the library is built with hidden symbols. The returned
// void* carries no type: the caller must cast it to the typedef that the contract gives this
// ordinal, and a wrong cast shows only when the call is made.
extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  // Asking for 16 yields entries::SetCertRelation, while 12 or 35 matches no row and yields null,
  // so callers have to test the result before they call through it.
  return platform::FindOrdinalEntry(qvcom::kRows, ordinal);
}
