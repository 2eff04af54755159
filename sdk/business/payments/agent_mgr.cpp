/*
 * Serves the agency functions by name: Execute looks the name up in one static table and runs the
 * matching method on this object. Three methods check for their criteria section, hand its first
 * record to CallLegacyFunction and put what comes back into the reply. The fourth, AgentRequest,
 * calls SubmitAgentRequest directly and turns a TException into -9 with its text. The section
 * checks come before any of these calls, so a -3 from them means nothing was started.
 */
#include "sdk/business/payments/agent_mgr.h"

#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"
#include "sdk/business/legacy/agency.h"
#include "sdk/business/payments/payment_requests.h"
#include "sdk/dispatch/business_table.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

// Built on the first call and shared by all instances: it names methods, not objects, so Execute
// passes *this along each time. WithoutHostCode fits methods that take no host code argument into
// the table.
const BusinessTable<AgentMgr>& Operations() {
  static const BusinessTable<AgentMgr> table{
      {.module = "AgentMgr"},
      {
          {"QueryAgentList", WithoutHostCode<&AgentMgr::QueryAgentList>},
          {"AgentRequest", WithoutHostCode<&AgentMgr::AgentRequest>},
          {"GetAgentInfo", WithoutHostCode<&AgentMgr::GetAgentInfo>},
          {"GetAgentDetail", WithoutHostCode<&AgentMgr::GetAgentDetail>},
      }};
  return table;
}

// A query whose criteria record goes to the legacy function of the name and whose result records
// become the reply section.
int LegacyQuery(const char* function, const char* section, const char* replySection,
                const QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!RequireRecords(request, section, error)) return -3;
  QVProperty criteria = request.GetProperty(section, 0);
  QVPropertyVector records;
  const int result = CallLegacyFunction(function, criteria, records, error);
  // Written whatever the result, so after a failed call the section holds just the records
  // delivered until then, possibly none.
  reply.SetVecProperty(replySection, records);
  return result;
}

}  // namespace

QVString AgentMgr::FunctionList() const { return Operations().FunctionList(); }

int AgentMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                      QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

int AgentMgr::QueryAgentList(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!RequireRecords(request, "SDKAGTTSX", error)) return -3;
  QVProperty criteria = request.GetProperty("SDKAGTTSX", 0);
  if (criteria.GetValue("BUSCOD").empty()) {
    error = "SDK0153";
    return -3;
  }
  // Only fills the parameter: this legacy function answers in criteria itself, which the loop
  // below reads as output.
  QVPropertyVector none;
  const int result = CallLegacyFunction("QueryAgentList", criteria, none, error);
  QVPropertyVector types;
  // On any other result criteria may still hold the input, and BUSCOD would be listed as a type;
  // the reply section is then set with no records.
  if (result == 0) {
    // The record holds the types as code=name pairs, in code order.
    for (const auto& [code, display] : criteria) {
      QVProperty type;
      type["TRSTYP"] = code;
      type["C_TRSTYP"] = display;
      types.push_back(type);
    }
  }
  reply.SetVecProperty("NTQAGTTSZ", types);
  return result;
}

int AgentMgr::AgentRequest(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  if (!RequireRecords(request, "SDKATSRQX", error)) return -3;
  if (!RequireRecords(request, "SDKATDRQX", error)) return -3;
  try {
    // The check comes before the submission and the stamp after it, so a submission that throws is
    // not stamped. A refusal is thrown so that it leaves through the same catch, with -9, as a
    // failed submission.
    error = CheckCallFrequency(FREQ_OPERATE);
    if (!error.empty()) throw TException(error);
    // Copied through their texts, as the legacy routine receives records.
    QVProperty summary(request.GetProperty("SDKATSRQX", 0).ToString(g_FieldSeparator, false, true));
    QVPropertyVector details;
    details.FromString(request.GetVecProperty("SDKATDRQX").ToString(g_RecordSeparator));
    QVProperty result;
    SubmitAgentRequest(summary, details, result);
    // Reached only when SubmitAgentRequest returns, so after a throw this method has put no
    // NTREQNBRY into the reply.
    reply.PutProperty("NTREQNBRY", QVProperty(result.ToString(g_FieldSeparator, false, true)), 0);
    StampCallFrequency(FREQ_OPERATE);
  } catch (const TException& e) {
    error = e.GetMessage();
    return -9;
  }
  return 0;
}

int AgentMgr::GetAgentInfo(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  return LegacyQuery("GetAgentInfo", "SDKATSQYX", "NTQATSQYZ", request, reply, error);
}

int AgentMgr::GetAgentDetail(QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  return LegacyQuery("GetAgentDetail", "SDKATDQYX", "NTQATDQYZ", request, reply, error);
}
