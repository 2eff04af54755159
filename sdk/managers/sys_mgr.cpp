/*
 * Routes the system functions of the XML interface through one operation table, to which
 * FunctionList and Execute forward. Most entries are built by LegacyAdapter, which takes one
 * request record as the argument, calls the legacy function and stores its output records; the two
 * history entries go to the notice history functions instead.
 */
#include "sdk/managers/sys_mgr.h"

#include "sdk/dispatch/business_table.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/hostcall/interface_helpers.h"
#include "sdk/managers/notice_history.h"

namespace {

// The sections of an adapter to the legacy function of its name.
struct AdapterSections {
  const char* request = nullptr;  // null: none
  bool required = false;
  const char* response = nullptr;  // null: none
};

// The operation of an adapter. The table gives it the served name as the host code, and that name
// is the legacy function it calls.
BusinessRun<SysMgr> LegacyAdapter(AdapterSections sections) {
  // sections is captured by value because the returned operation lives on in the table after
  // LegacyAdapter has returned.
  return [sections](SysMgr&, const QVString& function, QVIniPlus& request, QVIniPlus& response,
                    QVString& error) {
    // Stays empty when there is no record to read, and the legacy function is still called: Login
    // without SDKUSRLNX runs with an empty argument.
    QVProperty argument;
    if (sections.request != nullptr) {
      const bool present = request.GetSectionSize(sections.request) > 0;
      // Ends before the legacy call, so a missing required section also leaves the response
      // without its output section.
      if (!present && sections.required) {
        error = MissingInterfaceMessage(sections.request);
        return -3;
      }
      if (present) argument = request.GetProperty(sections.request, 0);
    }
    QVPropertyVector output;
    const int result = CallLegacyFunction(function, argument, output, error);
    if (sections.response != nullptr) response.SetVecProperty(sections.response, output);
    return result;
  };
}

const BusinessTable<SysMgr>& Operations() {
  // Built on the first call and shared by all SysMgr objects; the language makes this
  // initialization safe across threads. Members left out of an AdapterSections initializer keep
  // their defaults, null or false.
  static const BusinessTable<SysMgr> table{
      {.module = "SysMgr", .wording = UnsupportedWording::kModuleJoined},
      {
          {"Login", LegacyAdapter({.request = "SDKUSRLNX"})},
          {"Logout", LegacyAdapter({})},
          {"SetConfig", LegacyAdapter({.request = "SDKCFGSTX", .required = true})},
          {"GetNewNotice", LegacyAdapter({.response = "NTQNTCGTZ"})},
          {"GetHisNotice", WithoutHostCode<&GetHisNotice>},
          {"GetHisNoticeEX", WithoutHostCode<&GetHisNoticeEX>},
          {"GetSysInfo",
           LegacyAdapter({.request = "SDKSYINFX", .required = true, .response = "NTQSYINFZ"})},
          {"ListMode",
           LegacyAdapter({.request = "SDKMDLSTX", .required = true, .response = "NTQMDLSTZ"})},
          {"SetAlive", LegacyAdapter({})},
      }};
  return table;
}

}  // namespace

QVString SysMgr::FunctionList() const { return Operations().FunctionList(); }

int SysMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                    QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}
