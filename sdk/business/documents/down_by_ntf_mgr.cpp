#include "sdk/business/documents/down_by_ntf_mgr.h"

#include <array>
#include <string_view>

#include "sdk/hostcall/interface_helpers.h"

namespace {

using Entry = int (DownByNtfMgr::*)(const QVIniPlus&, QVIniPlus&, QVString&);
using Worker = int (DownByNtfMgr::*)(QVProperty, QVIniPlus&, QVString&);

struct Dispatch {
  std::string_view name;
  Entry entry;
};

// The served names in the order Execute tests them.
constexpr std::array<Dispatch, 3> kDispatch{{
    {"DownMieByNtf", &DownByNtfMgr::DownMieByNtf},
    {"DownMieByNtfOld", &DownByNtfMgr::DownMieByNtfOld},
    {"DownImgByNtf", &DownByNtfMgr::DownImgByNtf},
}};

constexpr char kMessageListSection[] = "SDKMIELSTX";

int CallWorker(DownByNtfMgr& manager, Worker worker, const QVIniPlus& request, QVIniPlus& response,
               QVString& error) {
  if (request.GetSectionSize(kMessageListSection) <= 0) {
    error = MissingInterfaceMessage(kMessageListSection);
    return -3;
  }
  return (manager.*worker)(request.GetProperty(kMessageListSection, 0), response, error);
}

}  // namespace

QVString DownByNtfMgr::FunctionList() const {
  QVString list;
  for (const Dispatch& row : kDispatch) {
    if (!list.empty()) list += kFunctionListSeparator;
    list += std::string(row.name);
  }
  return list;
}

int DownByNtfMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                          QVString& error) {
  for (const Dispatch& row : kDispatch) {
    if (row.name == std::string_view(name)) return (this->*row.entry)(request, response, error);
  }
  error = "Function is not supported by DownByNtfMgr Module. FuncName=" + name;
  return -9;
}

int DownByNtfMgr::DownMieByNtf(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return CallWorker(*this, &DownByNtfMgr::DownloadMieFiles, request, response, error);
}

int DownByNtfMgr::DownMieByNtfOld(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return CallWorker(*this, &DownByNtfMgr::DownloadMieFilesOld, request, response, error);
}
