// The steps that the bank-bill operations share, and the run of an operation made of them: the
// common bill operation, the operations with a second record section and the discount take the
// same steps in orders of their own, then make one host call, narrow the reply to the function's
// output sections and mark the failed results of NTOPRRTNZ.
//
// A step that refuses the request sets the error text and the run answers -3; nothing is sent.
// Steps change the request in place (BUSCOD and BUSMOD in NTOPRMODX, ATHFLG "N"), so a request
// refused by a later step keeps what the earlier ones wrote.
#pragma once

#include <span>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

class PBankBill;

namespace bank_bills {

inline constexpr char kModeSection[] = "NTOPRMODX";
inline constexpr char kBillListSection[] = "NTOPRECDX";
inline constexpr char kResultSection[] = "NTOPRRTNZ";

enum class OperationStep {
  kSections,       // the sections of the operation are all present
  kTransferCode,   // NTOPRBTR only: BTRTYP "RT01" needs a BTRCOD ("SDKPB10")
  kBusinessMode,   // NTOPRMODX resolved with the business code of the host code
  kUnique,         // SQRNBR differs between the records of the list section
  kAuthorisation,  // ATHFLG "N" in record 0 of the operation section
  kCompanions,     // a rate given in record 0 needs both its companions ("SDKPB11")
};

struct BillOperation {
  // The sections that must be present, in the order they are checked, joined by "; ".
  QVString sections;
  QVString operationSection;
  QVString listSection;
  std::span<const OperationStep> steps;
  // The rate and its two companion fields of kCompanions.
  const char* companions[3] = {nullptr, nullptr, nullptr};
  // One host exchange without the dialogue continuation.
  bool once = false;
};

// The operation on the bill list NTOPRECDX with the attach section of its own fields, whose
// sections are checked in the order NTOPRMODX, NTOPRECDX, attach section.
BillOperation BillListOperation(const QVString& attachSection,
                                std::span<const OperationStep> steps);

// Runs the steps of the operation in order; 0 when all pass, otherwise -3.
int RunOperationSteps(const PBankBill& manager, const BillOperation& operation,
                      std::span<const OperationStep> steps, const QVString& code,
                      QVIniPlus& request, QVString& error);

// The host call under the code with the frequency check: 0, or -1 with the call's text.
int SendOperation(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                  bool once);

// The steps, the host call, the output filter and the marking of failed results.
int RunBillOperation(const PBankBill& manager, const BillOperation& operation, const QVString& code,
                     QVIniPlus& request, QVIniPlus& reply, QVString& error);

}  // namespace bank_bills
