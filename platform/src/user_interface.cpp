/*
 * Sends message boxes, dialogs, balloon tips and main-form messages to one process-wide
 * implementation, which InstallUserInterface swaps and which falls back to a headless one. Each
 * such call runs through Guarded, which takes a shared reference under the lock, calls the
 * implementation after the lock is released, and answers with a fallback value if it throws. The
 * other functions keep no state between calls: they translate button sets, flag words and filter
 * strings, mostly by searching small constant tables.
 */
#include "qvplatform/user_interface.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "qvplatform/headless_user_interface.h"
#include "qvplatform/log.h"

namespace platform {
namespace {

using B = MessageBoxButton;

// The order of the buttons matters: a request's default_button is an index into this list.
struct ButtonSet {
  MessageBoxButtons set;
  std::vector<MessageBoxButton> buttons;
};

const std::vector<ButtonSet>& ButtonSets() {
  // Built on the first call; the language makes that initialisation happen once even when several
  // threads arrive together.
  static const std::vector<ButtonSet> sets = {
      {MessageBoxButtons::kOk, {B::kOk}},
      {MessageBoxButtons::kOkCancel, {B::kOk, B::kCancel}},
      {MessageBoxButtons::kAbortRetryIgnore, {B::kAbort, B::kRetry, B::kIgnore}},
      {MessageBoxButtons::kYesNoCancel, {B::kYes, B::kNo, B::kCancel}},
      {MessageBoxButtons::kYesNo, {B::kYes, B::kNo}},
      {MessageBoxButtons::kRetryCancel, {B::kRetry, B::kCancel}},
  };
  return sets;
}

// The icons a flag word can select; MessageBoxRequestFromFlags leaves the request's own default
// for a value that is not listed.
constexpr MessageBoxIcon kIcons[] = {MessageBoxIcon::kNone, MessageBoxIcon::kError,
                                     MessageBoxIcon::kQuestion, MessageBoxIcon::kWarning,
                                     MessageBoxIcon::kInformation};

struct ButtonNameRow {
  MessageBoxButton button;
  std::string_view name;
};
constexpr ButtonNameRow kButtonNames[] = {
    {B::kOk, "OK"},         {B::kCancel, "Cancel"}, {B::kAbort, "Abort"}, {B::kRetry, "Retry"},
    {B::kIgnore, "Ignore"}, {B::kYes, "Yes"},       {B::kNo, "No"},
};

// Keeps empty pieces: "a||b" gives "a", "" and "b", and an empty text gives one empty piece. The
// pieces are views into the text, so they must not outlive it.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The installed implementation. Read under the lock, called without it.
std::mutex g_ui_lock;
// Null until the first use or the first installation.
std::shared_ptr<UserInterface> g_ui;

// The default is created under the lock, so threads racing for the first use share one instance.
// The lock is free again on return, which lets an implementation call back into these functions
// without a deadlock.
std::shared_ptr<UserInterface> Current() {
  std::lock_guard<std::mutex> lock(g_ui_lock);
  if (!g_ui) g_ui = std::make_shared<HeadlessUserInterface>();
  return g_ui;
}

// Runs one call of the implementation; an exception becomes a logged error and `fallback`.
template <typename Result, typename Call>
Result Guarded(const char* what, Result fallback, Call&& call) {
  try {
    std::shared_ptr<UserInterface> ui = Current();  // keeps it alive should it be replaced
    return call(*ui);
  } catch (const std::exception& error) {
    LogError(std::string("user interface: ") + what + " failed: " + error.what());
  } catch (...) {
    LogError(std::string("user interface: ") + what + " failed");
  }
  // Reached only after one of the handlers above has logged the failure.
  return fallback;
}

}  // namespace

std::vector<MessageBoxButton> ButtonsOf(MessageBoxButtons buttons) {
  for (const ButtonSet& row : ButtonSets()) {
    if (row.set == buttons) return row.buttons;
  }
  // An unlisted value still yields one button, so the result is never empty; DefaultButtonOf
  // relies on that when it takes the first element.
  return {B::kOk};
}

// An index past the end selects the first button: index 2 with kYesNo gives Yes, while with
// kYesNoCancel it gives Cancel.
MessageBoxButton DefaultButtonOf(const MessageBoxRequest& request) {
  std::vector<MessageBoxButton> buttons = ButtonsOf(request.buttons);
  return request.default_button < buttons.size() ? buttons[request.default_button] : buttons[0];
}

// The order of the candidates decides: kYesNoCancel gives Cancel although it also has No, kYesNo
// gives No, and kAbortRetryIgnore gives Abort. A set with none of the three gives OK.
MessageBoxButton CancelButtonOf(MessageBoxButtons buttons) {
  std::vector<MessageBoxButton> shown = ButtonsOf(buttons);
  for (MessageBoxButton candidate : {B::kCancel, B::kNo, B::kAbort}) {
    if (std::find(shown.begin(), shown.end(), candidate) != shown.end()) return candidate;
  }
  return B::kOk;
}

// Each hexadecimal digit of the low 12 bits is one field: 0x124 means button set 4, icon 0x20 and
// default button index 1. A set or icon that no table lists leaves the request's initial value.
MessageBoxRequest MessageBoxRequestFromFlags(std::string_view text, std::string_view caption,
                                             uint32_t flags, uint64_t owner) {
  MessageBoxRequest request;
  request.text = std::string(text);
  request.caption = std::string(caption);
  request.owner = owner;
  for (const ButtonSet& row : ButtonSets()) {
    if (static_cast<uint32_t>(row.set) == (flags & 0x0Fu)) request.buttons = row.set;
  }
  for (MessageBoxIcon icon : kIcons) {
    if (static_cast<uint32_t>(icon) == (flags & 0xF0u)) request.icon = icon;
  }
  // Can be as high as 15; DefaultButtonOf does the range check against the buttons shown.
  request.default_button = (flags & 0xF00u) >> 8;
  return request;
}

std::string_view ButtonName(MessageBoxButton button) {
  for (const ButtonNameRow& row : kButtonNames) {
    if (row.button == button) return row.name;
  }
  return "?";
}

// Names and pattern lists alternate: "Text|*.txt;*.log|All|*.*" gives Text with two patterns and
// All with one. Empty pieces are dropped before pairing, so a closing "|" adds no entry.
std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter) {
  std::vector<std::string_view> pieces;
  for (std::string_view piece : SplitAt(filter, '|')) {
    if (!piece.empty()) pieces.push_back(piece);
  }
  std::vector<FileFilterEntry> entries;
  // Testing i + 1 leaves out a last name without patterns, and copes with an empty list without
  // wrapping below zero.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    FileFilterEntry entry{std::string(pieces[i]), {}};
    for (std::string_view pattern : SplitAt(pieces[i + 1], ';')) {
      if (!pattern.empty()) entry.patterns.emplace_back(pattern);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

PostedRecord::PostedRecord() = default;
PostedRecord::~PostedRecord() = default;

UserInterface::UserInterface() = default;
UserInterface::~UserInterface() = default;

// Passing null puts the headless implementation back. The result is null when nothing had been
// installed or used before.
std::shared_ptr<UserInterface> InstallUserInterface(std::shared_ptr<UserInterface> ui) {
  if (!ui) ui = std::make_shared<HeadlessUserInterface>();
  std::shared_ptr<UserInterface> previous;
  {
    std::lock_guard<std::mutex> lock(g_ui_lock);
    previous = std::exchange(g_ui, std::move(ui));
  }
  // The previous implementation is handed back outside the lock, so that its destruction (when
  // the caller drops it) never runs under it.
  return previous;
}

std::shared_ptr<UserInterface> InstalledUserInterface() { return Current(); }

MessageBoxButton ShowMessageBox(const MessageBoxRequest& request) {
  // Should the implementation throw, the caller sees the same answer as for a dismissed box.
  return Guarded("message box", CancelButtonOf(request.buttons),
                 [&](UserInterface& ui) { return ui.ShowMessageBox(request); });
}

std::optional<FileDialogChoice> ShowFileDialog(const FileDialogRequest& request) {
  return Guarded("file dialog", std::optional<FileDialogChoice>(),
                 [&](UserInterface& ui) { return ui.ShowFileDialog(request); });
}

std::optional<std::string> ShowFolderDialog(const FolderDialogRequest& request) {
  return Guarded("folder dialog", std::optional<std::string>(),
                 [&](UserInterface& ui) { return ui.ShowFolderDialog(request); });
}

void ShowBalloonTip(const BalloonTipRequest& request) {
  // Guarded has to return a value, so the lambda supplies one that is ignored here.
  Guarded("balloon tip", true, [&](UserInterface& ui) {
    ui.ShowBalloonTip(request);
    return true;
  });
}

bool PostToMainForm(PostedMessage message) {
  // The message is moved into the implementation, which owns it from then on; should the call
  // throw, the moved-to parameter has already been destroyed during unwinding.
  return Guarded("post to the main form", false,
                 [&](UserInterface& ui) { return ui.PostToMainForm(std::move(message)); });
}

// A call that throws gives 0, the same value an implementation may return itself.
int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text) {
  return Guarded("send to the main form", int64_t{0},
                 [&](UserInterface& ui) { return ui.SendToMainForm(number, argument, text); });
}

}  // namespace platform
