// TradeMgr: the business manager of merchant orders (data type "2"):
//   GetOrderStatus   SDKTRDQYX (first record) -> the legacy GetOrderStatus -> NTQTRDQYZ (present
//                    also after a failure)
//   VerifySignature  SDKTRDVSX: SRCDAT, SIGDTA, VERKEY -> VerifySignatureImpl (SRCDAT untrimmed)
//   Signature        SDKEMPAYX: ORDINF (order record text), RCVINF -> SDKEMPAYZ.RESULT: the Base64
//                    text of SIGDAT ;SIGTIM ;USERNO ;USRNAM ;GROPID ;CERTIF ;REFORD ;SUBORD ;MCHNBR
//                    where SIGDAT signs ORDINF + RCVINF + SIGTIM with the user's certificate key.
//
// Signing on request needs a certificate login (-6 "SDKEP02" otherwise). Every signature made is
// written to the framework log with the merchant, the order numbers, the signing time and the
// requesting user; neither the key nor the signature is logged.
//
// Results: 0; -3 (missing section, blank ORDINF "SDKEP01", blank SRCDAT or SIGDTA "SDKEP04"); -1
// "SDKEP03  ;" + the library's text when signing fails; -9 "Function is not supported by
// TradeMgr Module. FuncName=<name>". Stateless; any thread.
#pragma once

#include "sdk/dispatch/base_business.h"

class TradeMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // Signs data with the inserted key: true with the signature value (the marker first for the
  // enveloped key types), or false with "SDKEP03  ;" + the library's text in signature.
  static bool SignData(const std::string& data, std::string& signature);
};

// The signing time: the server clock in milliseconds plus eight hours, as decimal digits.
std::string SigningTime(int64_t serverMilliseconds);
