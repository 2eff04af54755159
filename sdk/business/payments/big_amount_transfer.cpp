/*
 * Runs the big-amount transfer functions by name and reshapes the account list. The table maps
 * each SDK name to a method, which receives the name without its prefix as the host code to send.
 * NTQRYPTL settles the business mode, calls the host and then replaces the whole reply with the
 * child accounts, each carrying its parent's name. The two plain queries go straight to
 * RunPlainQuery and differ only in their input section.
 */
#include "sdk/business/payments/big_amount_transfer.h"

#include <map>

#include "sdk/business/payments/payment_requests.h"
#include "sdk/dispatch/business_table.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kModeSection[] = "NTBUSMODY";
constexpr char kAccountSection[] = "NTCACLSTZ1";
// A parent's code has 10 bytes; a child's 15, its parent's code followed by its own number.
constexpr size_t kParentCodeLength = 10;
constexpr size_t kChildCodeLength = 15;

// The module word is spelled as the bank's clients know it.
const BusinessTable<BATransfer>& Operations() {
  static const BusinessTable<BATransfer> table{
      {.module = "BATrsanfer", .hostCode = &NameWithoutPrefix},
      {
          {"SDKNTQRYPTL", &BATransfer::NTQRYPTL},
          {"SDKNTQRYFSB", &BATransfer::NTQRYFSB},
          {"SDKNTOPRFMT", &BATransfer::NTOPRFMT},
          {"SDKNTQRYFMT", &BATransfer::NTQRYFMT},
          {"SDKNTFMTINF", &BATransfer::NTFMTINF},
      }};
  return table;
}

// Each child account (15-byte FCTVAL) as CRSCOD, CRPSEQ, ACCNA1 (its parent's name) and ACCNA2;
// parents (10-byte FCTVAL) only lend their names, a later one of the same code winning.
QVPropertyVector JoinChildrenToParents(const QVPropertyVector& accounts) {
  std::map<QVString, QVString> parentNames;
  QVPropertyVector children;
  for (const QVProperty& account : accounts) {
    const QVString code = account.GetValue("FCTVAL");
    // Length alone tells a child from a parent, and a code of any other length is dropped. For
    // example, 123456789000001 gives CRSCOD 1234567890 and CRPSEQ 00001.
    if (code.size() == kChildCodeLength) {
      QVProperty child;
      child["CRSCOD"] = code.substr(0, kParentCodeLength);
      child["CRPSEQ"] = code.substr(kParentCodeLength);
      child["ACCNA2"] = account.GetValue("ACCNAM");
      children.push_back(child);
    } else if (code.size() == kParentCodeLength) {
      parentNames[code] = account.GetValue("ACCNAM");
    }
  }
  // A second pass is needed because a parent may come after its children in the list. A child
  // whose parent is absent is kept, with an empty ACCNA1.
  for (QVProperty& child : children) {
    const auto parent = parentNames.find(child["CRSCOD"]);
    child["ACCNA1"] = parent == parentNames.end() ? QVString() : parent->second;
  }
  return children;
}

}  // namespace

QVString BATransfer::FunctionList() const { return Operations().FunctionList(); }

int BATransfer::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                        QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

int BATransfer::NTQRYPTL(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  // The section must be there before the mode can be settled in it; either refusal returns before
  // EasyComm is reached.
  if (!CheckInterfaces(request, kModeSection, error)) return -3;
  if (!ResolveBusinessMode(request, kModeSection, businessCode_, error)) return -3;
  error = EasyComm(code, request, reply, true);
  if (!error.empty()) return -1;
  // The join must finish before clear(), which removes the accounts it reads. The children go back
  // under the section name the host used, while the reply's other sections are dropped; with no
  // child accounts the section is set without records.
  const QVPropertyVector children = JoinChildrenToParents(reply.GetVecProperty(kAccountSection));
  reply.clear();
  reply.SetVecProperty(kAccountSection, children);
  return 0;
}

int BATransfer::NTQRYFSB(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  return RunPlainQuery(code, "NTQRYFSBX", request, reply, error);
}

int BATransfer::NTFMTINF(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                         QVString& error) {
  // The section name cannot be derived from the code: it has a G where NTFMTINF has an F, so it is
  // given as a literal.
  return RunPlainQuery(code, "NTGMTINFX", request, reply, error);
}
