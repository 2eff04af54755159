// The customer's bill agreements: adding and changing one (with the rules of its tag fields),
// deleting one, querying them and querying their add and change records over a date range.
#include <array>

#include "framework/common/check_data.h"
#include "framework/common/common_helpers.h"
#include "sdk/business/bank_bills/bank_bill_mgr.h"
#include "sdk/business/bank_bills/bill_checks.h"
#include "sdk/business/bank_bills/bill_operation_steps.h"
#include "sdk/hostcall/business_modes.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kModeSection[] = "NTBUSMODY";
// The separator must stay the one that CheckFlagFields splits on, or several names would be read
// as one field.
constexpr char kFlagFields[] =
    "ATYTAG ;ATYMNS ;ATITAG ;ATIMNS ;ATBTAG ;ATBMNS ;AABTAG ;AARTAG ;AAPTAG";

// A tag that, when "Y" in either case, needs its dependent fields given.
struct TagGroup {
  const char* tag;
  // Always two slots; a null slot means that the tag has fewer dependents and is skipped by the
  // check.
  std::array<const char*, 2> dependents;
  const char* message;
};

// For example, ATITAG "Y" with ATIDAY given but ATIMNS empty is refused with SDKPB06.
constexpr std::array<TagGroup, 3> kTagGroups{{
    {"ATYTAG", {"ATYDVP", nullptr}, "SDKPB05"},
    {"ATITAG", {"ATIDAY", "ATIMNS"}, "SDKPB06"},
    {"ATBTAG", {"ATBDAY", "ATBMNS"}, "SDKPB07"},
}};

// Stops at the first group that fails, in table order. A tag of "y" also demands its dependents
// here, although CheckFlagFields afterwards accepts only the upper-case letter.
bool CheckTagGroups(QVProperty& record, QVString& error) {
  for (const TagGroup& group : kTagGroups) {
    if (record[group.tag].UpperCase() != "Y") continue;
    for (const char* dependent : group.dependents) {
      if (dependent != nullptr && record[dependent].empty()) {
        error = group.message;
        return false;
      }
    }
  }
  return true;
}

// An empty code passes here, but only when ATYTAG is not "Y": CheckTagGroups has already refused
// the other case with SDKPB05.
bool CheckDeliveryCode(QVProperty& record, QVString& error) {
  const QVString& code = record["ATYDVP"];
  if (code.empty() || code == "SM00" || code == "SM01") return true;
  error = "SDKPB13";
  return false;
}

// The agreement record as the host takes it: the Y group always answers "Y" after 0 days.
bool PrepareAgreement(QVProperty& record, QVString& error) {
  // Set before the checks, so whatever the caller sent in these two fields is replaced and never
  // refused.
  record["ATYMNS"] = "Y";
  record["ATYDAY"] = "0";
  // The order decides which message the caller gets: a record that lacks ATIDAY under ATITAG "Y"
  // and also has a wrong ATYDVP reports SDKPB06, not SDKPB13.
  return CheckTagGroups(record, error) && PBankBill::CheckFlagFields(kFlagFields, record, error) &&
         CheckDeliveryCode(record, error);
}

}  // namespace

bool PBankBill::CheckFlagFields(const QVString& fields, QVProperty& record, QVString& error) {
  for (const QVString& field : fields.Split(kFieldListSeparator, false)) {
    const QVString& value = record[field];
    // The comparison is exact, so "y" or a blank is refused.
    if (value.empty() || value == "Y" || value == "N") continue;
    error = LocalizeMessage("SDKPB12  ;" + field, true);
    return false;
  }
  return true;
}

int PBankBill::SaveAgreement(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                             QVString& error) {
  // Only NTADDCNV and NTUPDCNV are routed here, so any code other than the first means a change.
  const QVString section = code == "NTADDCNV" ? "NTADDCNVX" : "NTUPDCNVX";
  if (!CheckInterfaces(request, QVString(kModeSection) + kInterfaceListSeparator + section,
                       error)) {
    return -3;
  }
  if (!ResolveBusinessMode(request, kModeSection, BusinessCodeOf(code), error)) return -3;
  // This is a copy: the prepared record reaches the host only through the PutProperty below, after
  // all the checks have passed. Only record 0 is prepared.
  QVProperty record = request.GetProperty(section, 0);
  if (!PrepareAgreement(record, error)) return -3;
  request.PutProperty(section, record, 0);
  error = EasyCommOnce(code, request, reply, true);
  if (!error.empty()) return -1;
  // The reply is narrowed first, so failed results are marked in the sections that the caller will
  // receive.
  FilterOutputInterfaces(code, reply);
  MarkFailedResults(reply, bank_bills::kResultSection);
  return 0;
}

int PBankBill::DeleteAgreement(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                               QVString& error) {
  if (!CheckInterfaces(request, "NTBUSMODY; NTDLTCNVX", error)) return -3;
  if (!ResolveBusinessMode(request, kModeSection, BusinessCodeOf(code), error)) return -3;
  return PassThrough(code, request, reply, error, true);
}

int PBankBill::QueryAgreements(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                               QVString& error) {
  constexpr char kSection[] = "NTQRYCNVX";
  if (!CheckInterfaces(request, kSection, error)) return -3;
  // The code goes into the query section itself, as this request has no business-mode section:
  // N29010 for an authorised user, otherwise N29011.
  request.PutField(kSection, "BUSCOD", BusinessCodeOf(code), 0);
  return PassThrough(code, request, reply, error, true);
}

int PBankBill::QueryAgreementChanges(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                     QVString& error) {
  constexpr char kSection[] = "NTQRSCNVY";
  if (!CheckInterfaces(request, kSection, error)) return -3;
  QVProperty record = request.GetProperty(kSection, 0);
  record["BUSCOD"] = BusinessCodeOf(code);
  // The kind is tested in upper case without blanks but sent as the caller wrote it.
  const QVString kind = record["MNTTYP"].Trim().UpperCase();
  // A kind of blanks only counts as empty too and is replaced by the filler.
  if (kind.empty()) {
    record["MNTTYP"] = "******";
  } else if (kind != "CNVADD" && kind != "CNVUPD") {
    error = "SDKPB08";
    return -3;
  }
  const QVString begin = record["BGNDAT"];
  const QVString end = record["ENDDAT"];
  // Checks the order of the dates only; unlike CheckDateRange, it sets no limit on the span.
  if (!bank_bills::Passes([&] { CheckDateOrder(begin, end); }, error)) return -3;
  request.PutProperty(kSection, record, 0);
  return bank_bills::SendQuery(code, request, reply, error, kSection, true, true);
}
