/*
 * Lets the operator pick a log file, then shows it or decodes it, and saves the shown text on
 * request. Selecting a file stores its path and kind and runs the refresh handler, which uses
 * these two members to choose between loading the file whole and ShowCommLog. A communication log
 * goes entry by entry either into a string for the view or through a ChunkedFileWriter into a
 * file, depending on its size.
 */
#include "manager/tools/log_viewer/log_viewer.h"

#include <optional>
#include <utility>

#include "framework/common/common_helpers.h"
#include "framework/files/file_utils.h"
#include "framework/system/manager_helpers.h"
#include "framework/text/code_page_text.h"
#include "manager/core/options/manager_options.h"
#include "manager/tools/log_viewer/comm_log_reader.h"
#include "qvplatform/paths.h"
#include "qvplatform/user_interface.h"

namespace manager {
namespace {

constexpr const char* kPlainLogWords[] = {"SysLog", "CommCheckLog", "TraceLog"};
constexpr uint64_t kMiB = 1048576;

}  // namespace

std::string PlainLogPath(const std::string& path) {
  // Only the file name's extension goes: a dot in a folder's name must not move the file out of
  // the log's folder.
  return path.substr(0, path.size() - platform::PathExtension(path).size()) + "_plain.txt";
}

bool IsPlainTextLog(const std::string& path) {
  for (const char* word : kPlainLogWords) {
    if (path.find(word) != std::string::npos) return true;
  }
  return false;
}

LookLogFormCore::LookLogFormCore(LogViewerView& view, LogEntryDecoder& decoder,
                                 platform::FileSystem& fs, Clock clock)
    : view_(view), decoder_(decoder), fs_(fs), clock_(std::move(clock)) {}

void LookLogFormCore::btnSelectClick() {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kOpen;
  request.initial_folder = GetLogFolder(kManagerAppName) + YearText(ToLocalStamp(clock_()));
  request.filter = "TEXT FILE|*.txt|ALL FILE|*.*";
  const std::optional<platform::FileDialogChoice> choice = platform::ShowFileDialog(request);
  // A cancelled dialog leaves the earlier path, its kind and the button states as they were.
  if (!choice || choice->paths.empty()) return;
  path_ = choice->paths.front();
  view_.SetPathText(path_);
  // Must be set before the refresh below, which branches on it.
  plainText_ = IsPlainTextLog(path_);
  view_.SetSaveEnabled(!plainText_);
  view_.SetRefreshEnabled(true);
  btnRefreshClick();
}

void LookLogFormCore::btnRefreshClick() {
  view_.SetStatusText(LocalizeMessage("SDKM066", true));
  // Cleared before reading, so that a failure does not leave the previous text standing under the
  // new path.
  view_.SetLogText("");
  if (plainText_) {
    std::string content;
    if (ReadFromFile(path_, content, "rb", fs_)) {
      view_.SetLogText(content);
    } else {
      ShowErrorMessage("SDKM051", "");
    }
  } else {
    ShowCommLog();
  }
  view_.SetStatusText("");
}

void LookLogFormCore::ShowCommLog() {
  // Both buttons go off here and come back only on the path that puts the decoded text into the
  // view.
  view_.SetRefreshEnabled(false);
  view_.SetSaveEnabled(false);
  uint64_t size = 0;
  if (!fs_.FileSize(path_, &size).ok()) {
    ShowErrorMessage("SDKM051", "");
    return;
  }
  // The division drops the fraction: 10.9 MiB gives 10 and goes to the view, while 11534336 bytes
  // give 11 and go to the file.
  const bool large = size / kMiB > kLargeCommLogMiB;
  const std::string plainPath = PlainLogPath(path_);
  ChunkedFileWriter plainFile(fs_, plainPath);
  // The plain file is created for a large log only; a small one leaves an existing file of that
  // name untouched.
  if (large && !plainFile.Create()) {
    ShowErrorMessage("SDKM164", "");
    return;
  }
  std::string collected;
  if (!large) collected.reserve(size + 1);
  const bool read = DecodeCommLogFile(fs_, path_, decoder_, [&](const std::string& entry) {
    if (!large) {
      collected += entry;
      return true;
    }
    // A failed write returns false and stops the decoding, yet DecodeCommLogFile still returns
    // true, because only a failed read makes it false. The writer remembers the failure, and Flush
    // below then reports it as SDKM164.
    return plainFile.Add(entry);
  });
  if (!read) {
    ShowErrorMessage("SDKM051", "");
  } else if (large) {
    if (plainFile.Flush()) {
      ShowInfoMessage("SDKM165  ;" + plainPath, "");
    } else {
      ShowErrorMessage("SDKM164", "");
    }
  } else {
    view_.SetLogText(IsSystemBig5Lang() ? GBToBig5(collected) : collected);
    view_.SetRefreshEnabled(true);
    view_.SetSaveEnabled(true);
  }
}

void LookLogFormCore::btnSaveLogClick() {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.default_extension = "txt";
  request.filter = "TEXT FILES|*.txt";
  const std::optional<platform::FileDialogChoice> choice = platform::ShowFileDialog(request);
  if (!choice || choice->paths.empty()) return;
  // The text comes from the view and not from the log file, so it is saved in the code page in
  // which it was shown.
  if (WriteBinaryFile(choice->paths.front(), view_.LogText(), fs_)) {
    ShowInfoMessage("SDKM094", "");
  } else {
    ShowErrorMessage("SDKM050", "");
  }
}

}  // namespace manager
