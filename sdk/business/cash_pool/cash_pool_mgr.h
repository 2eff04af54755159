// CashPoolMgr: the business manager of the domestic cash pool (data type "2"): eleven queries,
// each one host transaction named like the function without "SDK" (SDKNTCASTRS excepted, which
// splits its period between NTCASTDT and NTCASTRS at the server's date).
//
// Every query checks that its input sections hold a record, checks the period of its first
// input record (where it has one), sends the request (page by page where the host pages its
// reply) with the call-frequency check, and removes the host's control sections (CLTDALCOD and,
// for a paged query, the echo of its first input section) from a successful response.
//
// Results: 0 success; -1 the host call failed (the wrapper's text in error, the response as the
// wrapper left it); -3 a missing or empty input section or a refused period (nothing sent); -9
// "Function is not supported by CashPoolMgr Module. FuncName=<name>", the response untouched.
//
// Stateless: one object serves every thread; each call works on its own packets.
#pragma once

#include "sdk/dispatch/base_business.h"
#include "sdk/dispatch/business_table.h"

class CashPoolMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

 private:
  // The served names in the order of the name list, each with its query method.
  static const BusinessTable<CashPoolMgr>& Operations();

  // The query methods: (request, response, error), reached only through Execute. The request is
  // Execute's own copy, which the host-call wrappers change as they page.
  int QueryNTCACINF(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTCACHST(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTCASTRS(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTCAMTRS(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTCRSPSR(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTLIRBLL(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTLIRFLL(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTCININQ(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTALNHST(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTCCSINQ(QVIniPlus& request, QVIniPlus& response, QVString& error);
  int QueryNTCRSPSL(QVIniPlus& request, QVIniPlus& response, QVString& error);
};
