// The user-interface seam: the one way any code of the process shows something to the user or
// talks to the main form. The process has one installed implementation: the headless one
// (headless_user_interface.h) until a program installs its own at start; tests replace it through
// InstallUserInterface. A library never opens a window on its own: it calls the functions below.
//
// Threads: the functions may be called from any thread. The installed implementation is read
// under a lock and called without it, so an implementation may itself call these functions and
// may be replaced while a call runs (the running call keeps the old one alive until it returns).
// Implementations must be safe to call from several threads at once. An exception thrown by an
// implementation never reaches the caller: it is logged and the call gives its cancel result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/api.h"

namespace platform {

// ---- Message boxes -------------------------------------------------------------------------

// The button that closed a box. The values are Windows' ids (IDOK is 1), so that callers that
// compare with them or log them keep their numbers.
enum class MessageBoxButton : int32_t {
  kOk = 1,
  kCancel = 2,
  kAbort = 3,
  kRetry = 4,
  kIgnore = 5,
  kYes = 6,
  kNo = 7,
};

// The set of buttons a box shows; the values are Windows' MB_ button flags.
enum class MessageBoxButtons : uint32_t {
  kOk = 0x0,
  kOkCancel = 0x1,
  kAbortRetryIgnore = 0x2,
  kYesNoCancel = 0x3,
  kYesNo = 0x4,
  kRetryCancel = 0x5,
};

// The icon of a box; the values are Windows' MB_ICON flags.
enum class MessageBoxIcon : uint32_t {
  kNone = 0x00,
  kError = 0x10,
  kQuestion = 0x20,
  kWarning = 0x30,
  kInformation = 0x40,
};

struct MessageBoxRequest {
  std::string caption{};
  std::string text{};
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
  // 0-based index of the default button among `buttons`; an index past the last button means
  // the first button, as on Windows.
  uint32_t default_button = 0;
  // The owner window's handle, 0 for none (the box is then owned by no form).
  uint64_t owner = 0;
};

// The buttons of a set, in the order they are shown.
QVP_API std::vector<MessageBoxButton> ButtonsOf(MessageBoxButtons buttons);
// The button that Enter would press: the default button of the request.
QVP_API MessageBoxButton DefaultButtonOf(const MessageBoxRequest& request);
// The answer of a box that could not be shown or was closed without a choice: Cancel when the
// box has it, else No, else Abort, else OK.
QVP_API MessageBoxButton CancelButtonOf(MessageBoxButtons buttons);
// A request from Windows' MessageBox flags (buttons 0x0F, icon 0xF0, default button 0xF00);
// unknown button or icon values fall back to OK and no icon.
QVP_API MessageBoxRequest MessageBoxRequestFromFlags(std::string_view text,
                                                     std::string_view caption, uint32_t flags,
                                                     uint64_t owner = 0);
// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No".
QVP_API std::string_view ButtonName(MessageBoxButton button);

// ---- File and folder dialogs -----------------------------------------------------------------

enum class FileDialogKind { kOpen, kSave };

// One entry of a filter text "Text files (*.txt)|*.txt|All|*.*": a description and its patterns
// (a pattern list is separated by ";").
struct FileFilterEntry {
  std::string description{};
  std::vector<std::string> patterns{};

  bool operator==(const FileFilterEntry&) const = default;
};

// Splits a filter text into its entries. Empty pieces are skipped; a description without a
// pattern after it (an odd count of pieces) is dropped.
QVP_API std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter);

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  std::string title{};
  std::string initial_folder{};     // empty: the current folder; for kSave the user's documents
  std::string file_name{};          // the name (or path) proposed at the start
  std::string filter{};             // "Description|*.a;*.b|Other|*.*"; empty: all files
  int32_t filter_index = 1;         // 1-based entry of the filter selected at the start
  std::string default_extension{};  // appended to a typed name without an extension; may be empty
  bool multi_select = false;        // open dialogs only
  uint64_t owner = 0;               // the owner window's handle, 0 for none
  // Save dialogs: the dialog asks before a chosen file that exists is replaced; false leaves the
  // decision to the caller.
  bool confirm_overwrite = true;
};

struct FileDialogChoice {
  std::vector<std::string> paths{};  // full paths; one unless several were chosen
  int32_t filter_index = 1;          // 1-based filter entry selected when the dialog closed

  bool operator==(const FileDialogChoice&) const = default;
};

struct FolderDialogRequest {
  std::string title{};
  std::string initial_folder{};
  uint64_t owner = 0;
};

// ---- Balloon tips ----------------------------------------------------------------------------

// The icon of a balloon tip; the values are those of Windows' tooltip and tray balloons.
enum class BalloonIcon : uint32_t {
  kNone = 0,
  kInformation = 1,
  kWarning = 2,
  kError = 3,
};

struct BalloonTipRequest {
  std::string title{};
  std::string text{};
  BalloonIcon icon = BalloonIcon::kNone;
  uint32_t timeout_ms = 3000;  // the balloon closes itself after this time
};

// ---- Messages to the main form ---------------------------------------------------------------

// A heap record that rides with a posted message (for instance the outcome of a login). The seam
// owns it from the post on and destroys it exactly once: after the main form handled it, or at
// once when there is no main form. Derive from it; its destructor is virtual.
class QVP_API PostedRecord {
 public:
  PostedRecord();
  PostedRecord(const PostedRecord&) = delete;
  PostedRecord& operator=(const PostedRecord&) = delete;
  virtual ~PostedRecord();
};

// A message posted to the main form. Moving it into PostToMainForm hands over the text and the
// record; the caller keeps nothing of it.
struct PostedMessage {
  uint32_t number = 0;
  int64_t argument = 0;
  std::string text{};
  std::unique_ptr<PostedRecord> record{};
};

// ---- The interface and its installation ------------------------------------------------------

class QVP_API UserInterface {
 public:
  UserInterface();
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;
  virtual ~UserInterface();

  // Shows a modal box and returns the button the user pressed (closing the box, or a box that
  // cannot be shown, answers CancelButtonOf).
  virtual MessageBoxButton ShowMessageBox(const MessageBoxRequest& request) = 0;
  // An open or save dialog; nullopt when cancelled.
  virtual std::optional<FileDialogChoice> ShowFileDialog(const FileDialogRequest& request) = 0;
  // A folder browser; the chosen folder, or nullopt when cancelled. A folder typed into it that
  // does not exist yet is chosen as well (the caller makes it), unless it would lie below a file.
  virtual std::optional<std::string> ShowFolderDialog(const FolderDialogRequest& request) = 0;
  // Shows a balloon tip and returns at once.
  virtual void ShowBalloonTip(const BalloonTipRequest& request) = 0;
  // Queues the message for the main form's thread and returns at once. True when it was queued;
  // false when there is no main form, the message then being destroyed (text and record freed)
  // before the call returns. A queued message is destroyed after the form handled it.
  virtual bool PostToMainForm(PostedMessage message) = 0;
  // Runs the main form's handler of the message on the form's thread, waits for it and returns
  // its result; 0 when there is no main form. The text is only borrowed for the call.
  virtual int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text) = 0;
};

// Installs `ui` as the process's implementation and returns the one it replaces. A null `ui`
// installs a fresh headless implementation.
QVP_API std::shared_ptr<UserInterface> InstallUserInterface(std::shared_ptr<UserInterface> ui);
// The installed implementation (the headless one when none was installed).
QVP_API std::shared_ptr<UserInterface> InstalledUserInterface();

// The calls of every code that shows something: forwarded to the installed implementation.
QVP_API MessageBoxButton ShowMessageBox(const MessageBoxRequest& request);
QVP_API std::optional<FileDialogChoice> ShowFileDialog(const FileDialogRequest& request);
QVP_API std::optional<std::string> ShowFolderDialog(const FolderDialogRequest& request);
QVP_API void ShowBalloonTip(const BalloonTipRequest& request);
QVP_API bool PostToMainForm(PostedMessage message);
QVP_API int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text = {});

}  // namespace platform
