// AgentMgr: the business manager of agency payroll and collection (data type "2"): the agency
// transaction types of a business, the submission of an agency batch, and the queries of agency
// requests and of their details. The queries hand their criteria to the legacy functions of the
// same names; the submission calls the legacy batch routine under the operate call-frequency limit.
//
// Results: 0 success; -3 a required section is missing or holds no record, or the type listing
// has no BUSCOD ("SDK0153"); -9 an unserved name ("Function is not supported by AgentMgr Module.
// FuncName=<name>") or a refused submission (its text); the legacy functions' own results pass
// unchanged. No state; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class AgentMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // Criteria SDKAGTTSX; reply NTQAGTTSZ (TRSTYP, C_TRSTYP), in code order.
  int QueryAgentList(QVIniPlus& request, QVIniPlus& reply, QVString& error);
  // Summary SDKATSRQX (record 0) and details SDKATDRQX; reply NTREQNBRY.
  int AgentRequest(QVIniPlus& request, QVIniPlus& reply, QVString& error);
  // Criteria SDKATSQYX; reply NTQATSQYZ.
  int GetAgentInfo(QVIniPlus& request, QVIniPlus& reply, QVString& error);
  // Criteria SDKATDQYX; reply NTQATDQYZ.
  int GetAgentDetail(QVIniPlus& request, QVIniPlus& reply, QVString& error);
};
