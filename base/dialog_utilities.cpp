/*
 * Helpers for the module's dialogs: exit checks before a button acts, rows for list views, and
 * help pages. RunExitChecks walks the controls depth first and reports through the flag that it
 * shares with the checks themselves. ShowHelpTopic builds the page's path with HelpPagePath, makes
 * sure the file exists and hands it to the desktop.
 */
#include "base/dialog_utilities.h"

#include <algorithm>
#include <iterator>

#include "base/engine_objects.h"
#include "framework/common/common_helpers.h"
#include "framework/log/framework_log.h"
#include "framework/system/shell_open.h"
#include "framework/system/sys_info.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"

namespace base {
namespace {

constexpr const char* kFieldClasses[] = {"TEdit", "TQVEdit", "TRichEdit", "TComboBox"};
constexpr char kPanelClass[] = "TPanel";

bool IsField(const std::string& className) {
  return std::find(std::begin(kFieldClasses), std::end(kFieldClasses), className) !=
         std::end(kFieldClasses);
}

}  // namespace

bool RunExitChecks(bool* flag, const DialogControl& parent, void* sender) {
  *flag = true;
  for (const DialogControl* control : parent.controls) {
    if (IsField(control->className)) {
      if (control->onExit && control->enabled) {
        // The check returns nothing; it reports a refusal by setting the caller's flag to false,
        // so flag must be the very variable the checks write to.
        control->onExit(sender);
        if (!*flag) break;
      }
    } else if (control->className == kPanelClass) {
      // The nested call sets the flag to true again. No refusal is lost by that, since the loop
      // would have stopped before reaching this panel.
      RunExitChecks(flag, *control, sender);
      if (!*flag) break;
    }
  }
  return *flag;
}

void AddListViewRow(const QVStringVector& cells, std::vector<forms::ListViewRow>& rows,
                    bool translate) {
  if (cells.empty()) return;
  forms::ListViewRow row;
  row.caption = translate ? TextToCurrentCharset(cells[0]) : std::string(cells[0]);
  for (size_t i = 1; i < cells.size(); ++i) {
    // Cells come as label and value in turn. Of A, B, C, D, A is the caption, C is a translated
    // label, and B and D stay untouched.
    const bool label = i % 2 == 0;
    row.sub_items.push_back(translate && label ? TextToCurrentCharset(cells[i])
                                               : std::string(cells[i]));
  }
  rows.push_back(std::move(row));
}

std::string HelpTopicPath(const std::string& helpFile, const std::string& topic) {
  return helpFile + "::/HTML/" + topic + ".htm";
}

std::string HelpPagePath(const std::string& helpFile, const std::string& topic) {
  const size_t folder = helpFile.find_last_of("\\/");
  const size_t dot = helpFile.rfind('.');
  // A dot counts only after the last separator: in "Help.d\guide" the dot is at 4 and the
  // separator at 6, so nothing is cut off.
  const bool extension = dot != std::string::npos && (folder == std::string::npos || dot > folder);
  return (extension ? helpFile.substr(0, dot) : helpFile) + "\\HTML\\" + topic + ".htm";
}

void ShowHelpTopic(const std::string& topic) {
  const std::string page = HelpPagePath(Info().LocalFile.GetHelpFile(), topic);
  // Only the file access uses the resolved path; the error box names the page as it was
  // configured.
  const std::string file = platform::ResolvePath(page);
  if (!platform::DefaultFileSystem().Exists(file)) {
    ShowErrorMessage("BAS0102  ;" + page, "");
    return;
  }
  if (OpenOrSayWhy(file)) {
    LogInfo("help page opened: " + file);
  } else {
    LogError("the desktop could not open the help page " + file);
  }
}

}  // namespace base
