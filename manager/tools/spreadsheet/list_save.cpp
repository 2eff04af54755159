/*
 * Runs the save command from the file choice to the opened workbook. The dialog's first path goes
 * to ExportListToExcel together with a callback that asks the operator, and ShellOpen is reached
 * only when the export has returned true.
 */
#include "manager/tools/spreadsheet/list_save.h"

#include <exception>

#include "framework/common/common_helpers.h"
#include "framework/types/t_exception.h"
#include "manager/core/utilities/manager_utilities.h"
#include "qvplatform/user_interface.h"

namespace manager {

std::string SaveListAsWorkbook(const ExportableTable& list, uint64_t owner) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.filter = kWorkbookFilter;
  request.default_extension = kWorkbookExtension;
  request.owner = owner;
  // Saving over a workbook keeps its other sheets: only a file that cannot be kept is asked about.
  request.confirm_overwrite = false;
  const auto choice = platform::ShowFileDialog(request);
  if (!choice || choice->paths.empty()) return {};
  const std::string& path = choice->paths.front();
  const ReplaceQuestion replace = [](const std::string& file) {
    return AskOkCancel("SDKM281  ;" + file) == kIdOk;
  };
  try {
    // False means the operator declined the replacement, so no message follows. Failures arrive as
    // exceptions and do get one.
    if (!ExportListToExcel(list, path, replace)) return {};
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    return {};
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what(), "");
    return {};
  }
  ShellOpen(path);
  return path;
}

}  // namespace manager
