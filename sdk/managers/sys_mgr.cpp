#include "sdk/managers/sys_mgr.h"

#include <array>

#include "sdk/dispatch/xml_comm.h"
#include "sdk/hostcall/interface_helpers.h"
#include "sdk/managers/notice_history.h"

namespace {

// One adapter: the legacy function of the row's name, with its sections.
struct Adapter {
  const char* name;
  const char* requestSection;  // null: none
  bool required;
  const char* responseSection;  // null: none
};

constexpr std::array<Adapter, 7> kAdapters{{
    {"Login", "SDKUSRLNX", false, nullptr},
    {"Logout", nullptr, false, nullptr},
    {"SetConfig", "SDKCFGSTX", true, nullptr},
    {"GetNewNotice", nullptr, false, "NTQNTCGTZ"},
    {"GetSysInfo", "SDKSYINFX", true, "NTQSYINFZ"},
    {"ListMode", "SDKMDLSTX", true, "NTQMDLSTZ"},
    {"SetAlive", nullptr, false, nullptr},
}};

using NoticeFunction = int (*)(const QVIniPlus&, QVIniPlus&, QVString&);

struct NoticeRow {
  const char* name;
  NoticeFunction run;
};

constexpr std::array<NoticeRow, 2> kNoticeFunctions{{
    {"GetHisNotice", &GetHisNotice},
    {"GetHisNoticeEX", &GetHisNoticeEX},
}};

int RunAdapter(const Adapter& adapter, const QVIniPlus& request, QVIniPlus& response,
               QVString& error) {
  QVProperty argument;
  if (adapter.requestSection != nullptr) {
    const bool present = request.GetSectionSize(adapter.requestSection) > 0;
    if (!present && adapter.required) {
      error = MissingInterfaceMessage(adapter.requestSection);
      return -3;
    }
    if (present) argument = request.GetProperty(adapter.requestSection, 0);
  }
  QVPropertyVector output;
  const int result = CallLegacyFunction(adapter.name, argument, output, error);
  if (adapter.responseSection != nullptr) response.SetVecProperty(adapter.responseSection, output);
  return result;
}

}  // namespace

QVString SysMgr::FunctionList() const {
  return "Login ;Logout ;SetConfig ;GetNewNotice ;GetHisNotice ;GetHisNoticeEX ;GetSysInfo ;"
         "ListMode ;SetAlive";
}

int SysMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                    QVString& error) {
  for (const Adapter& adapter : kAdapters) {
    if (name == adapter.name) return RunAdapter(adapter, request, response, error);
  }
  for (const NoticeRow& row : kNoticeFunctions) {
    if (name == row.name) return row.run(request, response, error);
  }
  error = "Function is not supported by SysMgr Module.FuncName=" + name;
  return -9;
}
