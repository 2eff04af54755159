// The branch and department menus (SDKBBKNBR, SDKDPTNBR), both sent as the menu transaction
// NTDPTNBR with the menu code they ask for; the answer's entries are shaped for the ERP system:
// the branch list keeps MNUCOD and MNUNAM, the department list answers TRDCOD and TRDNAM.
#include "sdk/business/drafts/qv_draft.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kMenuRequestSection[] = "NTMNUDSPX";
constexpr char kMenuReplySection[] = "NTMNUDSPZ";
// The longest department selection code, after trimming blanks.
constexpr size_t kDepartmentCodeLength = 10;

void WriteMenuRequest(QVIniPlus& request, const QVString& menuCode, const QVString& selection) {
  request.PutField(kMenuRequestSection, "FRMCAL", "", 0);
  request.PutField(kMenuRequestSection, "MNUCOD", menuCode, 0);
  request.PutField(kMenuRequestSection, "MNUFAT", "", 0);
  request.PutField(kMenuRequestSection, "SPL100", selection, 0);
}

}  // namespace

int CQVDraft::QueryBranchMenu(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                              QVString& error) {
  WriteMenuRequest(request, "SYBBKNBR", "");
  const int result = PassThrough(code, request, reply, error, true);
  if (result != 0) return result;
  for (QVProperty& record : reply[kMenuReplySection]) record.erase("MNUFAT");
  return 0;
}

int CQVDraft::QueryDepartmentMenu(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                                  QVString& error) {
  if (!CheckInterfaces(request, kMenuRequestSection, error)) return -3;
  const QVString selection = request.GetField(kMenuRequestSection, "MNUCOD", 0);
  const QVString trimmed = selection.Trim();
  if (trimmed.empty()) {
    error = "QVCN020  ;MNUCOD";
    return -3;
  }
  if (trimmed.size() > kDepartmentCodeLength) {
    error = "QVCN026  ;MNUCOD";
    return -3;
  }
  WriteMenuRequest(request, "SYDPTNBR", selection);
  const int result = PassThrough(code, request, reply, error, true);
  if (result != 0) return result;
  for (QVProperty& record : reply[kMenuReplySection]) {
    const QVString entryCode = record["MNUCOD"];
    const QVString entryName = record["MNUNAM"];
    record["TRDCOD"] = entryCode;
    record["TRDNAM"] = entryName;
    for (const char* field : {"MNUFAT", "MNUCOD", "MNUNAM"}) record.erase(field);
  }
  return 0;
}
