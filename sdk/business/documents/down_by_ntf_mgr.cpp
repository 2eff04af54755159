/*
 * Routes a served name through a table to its entry method. The two message entries differ just in
 * the worker they name: both go through CallWorker, which checks the input section and hands the
 * worker the first record. The worker's result comes back unchanged.
 */
#include "sdk/business/documents/down_by_ntf_mgr.h"

#include "sdk/dispatch/business_table.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

using Worker = int (DownByNtfMgr::*)(QVProperty, QVIniPlus&, QVString&);

// The served names in the order of the name list.
const BusinessTable<DownByNtfMgr>& Operations() {
  // Built once, on first use, and shared by every manager object; the entries are unbound methods,
  // so Execute supplies the object.
  static const BusinessTable<DownByNtfMgr> table{
      {.module = "DownByNtfMgr"},
      {
          {"DownMieByNtf", WithoutHostCode<&DownByNtfMgr::DownMieByNtf>},
          {"DownMieByNtfOld", WithoutHostCode<&DownByNtfMgr::DownMieByNtfOld>},
          {"DownImgByNtf", WithoutHostCode<&DownByNtfMgr::DownImgByNtf>},
      }};
  return table;
}

constexpr char kMessageListSection[] = "SDKMIELSTX";

// Refuses a request without a SDKMIELSTX record with -3, before the worker runs and with the
// response untouched.
int CallWorker(DownByNtfMgr& manager, Worker worker, const QVIniPlus& request, QVIniPlus& response,
               QVString& error) {
  if (request.GetSectionSize(kMessageListSection) <= 0) {
    error = MissingInterfaceMessage(kMessageListSection);
    return -3;
  }
  // Record 0 exists because of the count check above; further records are not passed on. The
  // worker takes it by value, so its changes do not reach the caller's request.
  return (manager.*worker)(request.GetProperty(kMessageListSection, 0), response, error);
}

}  // namespace

QVString DownByNtfMgr::FunctionList() const { return Operations().FunctionList(); }

int DownByNtfMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                          QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

int DownByNtfMgr::DownMieByNtf(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return CallWorker(*this, &DownByNtfMgr::DownloadMieFiles, request, response, error);
}

int DownByNtfMgr::DownMieByNtfOld(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return CallWorker(*this, &DownByNtfMgr::DownloadMieFilesOld, request, response, error);
}
