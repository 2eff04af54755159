/*
 * Prepares one draft opening record on a copy, so that the request changes only after the last
 * check has passed and a caller can return on false with nothing to undo.
 */
#include "sdk/business/drafts/opening_info.h"

#include "framework/system/t_sys_property.h"
#include "sdk/business/legacy/legacy_services.h"

bool PrepareOpeningInfo(QVIniPlus& request, const QVString& section,
                        const OpeningInfoOptions& options, QVString& error) {
  QVProperty record = request.GetProperty(section, 0);
  record["SEQNBR"] = "";
  record["TKTSEQ"] = "";
  record["RCVBNK"] = "";
  if (!options.ticketType.empty()) record["TKTTYP"] = options.ticketType;
  record["ATHFLG"] = "N";
  // Defaulting comes before the test below, so a blank TRMFLG passes it as "N".
  if (record["TRMFLG"].Trim().empty()) record["TRMFLG"] = "N";
  const QVString netFlag = record["NETFLG"];
  if (netFlag != "E" && netFlag != "A") {
    error = "SDKBL05";
    return false;
  }
  const QVString termFlag = record["TRMFLG"];
  if (options.testTermFlag && termFlag != "Y" && termFlag != "N") {
    error = "SDKBL06";
    return false;
  }
  const QVString branch = record["PAYBBK"];
  if (branch.Trim().size() != 2) {
    error = "SDKBL12";
    return false;
  }
  const QVString account = record["PAYACC"];
  // Branch "75" and account "123" give "75123"; preparing the same request again would give
  // "7575123".
  record["PAYACC"] = branch + account;
  if (options.fillBankAddress) record["BNKADR"] = legacy::SysProperties().GetC_BbkNbr(branch);
  if (options.copyPledgeReference) record["YURREF"] = request.GetField("NTGAGOPRX", "YURREF", 0);
  request.PutProperty(section, record, 0);
  return true;
}
