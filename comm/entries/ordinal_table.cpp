// The library's one export: QvProcByOrdinal, the entry of each of the 30 ordinals of
// qvcom/qvcom_ordinals.h (3, 4, 6 and 12 have none), null for every other number.
#include <iterator>

#include "comm/entries/entries.h"
#include "qvcom/qvcom_ordinals.h"

namespace qvcom {
namespace {

struct OrdinalRow {
  unsigned ordinal;
  void* entry;
};

template <typename Fn>
void* Entry(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

// Ordinal, entry; every entry has the signature the contract gives its ordinal.
const OrdinalRow kRows[] = {
    {kQvComOrdInitCom, Entry<QvComInitComFn>(&entries::InitCom)},
    {kQvComOrdUninitCom, Entry<QvComUninitComFn>(&entries::UninitCom)},
    {kQvComOrdFreeComBuffer, Entry<QvComFreeBufferFn>(&entries::FreeComBuffer)},
    {kQvComOrdTestCom, Entry<QvComTestComFn>(&entries::TestCom)},
    {kQvComOrdGetSvrDateTime, Entry<QvComGetSvrDateTimeFn>(&entries::GetSvrDateTime)},
    {kQvComOrdGetSvrDateTimeParts,
     Entry<QvComGetSvrDateTimePartsFn>(&entries::GetSvrDateTimeParts)},
    {kQvComOrdGetSvrProperties, Entry<QvComGetSvrPropertiesFn>(&entries::GetSvrProperties)},
    {kQvComOrdGetSvrFile, Entry<QvComGetSvrFileFn>(&entries::GetSvrFile)},
    {kQvComOrdCom, Entry<QvComComFn>(&entries::Com)},
    {kQvComOrdGetCert, Entry<QvComGetCertFn>(&entries::GetCert)},
    {kQvComOrdCertLogin, Entry<QvComCertLoginFn>(&entries::CertLogin)},
    {kQvComOrdSetCertRelation, Entry<QvComCertLoginFn>(&entries::SetCertRelation)},
    {kQvComOrdRenewCert, Entry<QvComRenewCertFn>(&entries::RenewCert)},
    {kQvComOrdSendCom, Entry<QvComSendComFn>(&entries::SendCom)},
    {kQvComOrdHttpRequest, Entry<QvComHttpRequestFn>(&entries::HttpRequest)},
    {kQvComOrdHttpCom, Entry<QvComHttpComFn>(&entries::HttpCom)},
    {kQvComOrdGetSpeed, Entry<QvComGetSpeedFn>(&entries::GetSpeed)},
    {kQvComOrdComm, Entry<QvComCommFn>(&entries::Comm)},
    {kQvComOrdDataToProperty, Entry<QvComDataToPropertyFn>(&entries::DataToProperty)},
    {kQvComOrdPrepareDownloadList,
     Entry<QvComPrepareDownloadListFn>(&entries::PrepareDownloadList)},
    {kQvComOrdCofaceCom, Entry<QvComCofaceComFn>(&entries::CofaceCom)},
    {kQvComOrdCommString, Entry<QvComCommStringFn>(&entries::CommString)},
    {kQvComOrdReadSvrFiles, Entry<QvComReadSvrFilesFn>(&entries::ReadSvrFiles)},
    {kQvComOrdFreeComBufferArray, Entry<QvComFreeBufferArrayFn>(&entries::FreeComBufferArray)},
    {kQvComOrdInitThreadGlobalData,
     Entry<QvComInitThreadGlobalDataFn>(&entries::InitThreadGlobalData)},
    {kQvComOrdNeedRenewCert, Entry<QvComNeedRenewCertFn>(&entries::NeedRenewCert)},
    {kQvComOrdGetDoubleCert, Entry<QvComGetDoubleCertFn>(&entries::GetDoubleCert)},
    {kQvComOrdGetServerPublickey, Entry<QvComGetServerPublickeyFn>(&entries::GetServerPublickey)},
    {kQvComOrdRequestUrl, Entry<QvComRequestUrlFn>(&entries::RequestUrl)},
    {kQvComOrdCommBinary, Entry<QvComCommBinaryFn>(&entries::CommBinary)},
};

static_assert(std::size(kRows) == 30, "the 30 exports of the contract");

}  // namespace
}  // namespace qvcom

extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  for (const qvcom::OrdinalRow& row : qvcom::kRows) {
    if (row.ordinal == ordinal) return row.entry;
  }
  return nullptr;
}
