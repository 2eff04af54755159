#include "qvplatform/headless_user_interface.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

struct IconNameRow {
  uint32_t value;
  std::string_view name;
};
// Box icons and balloon icons share the names; the two enums are looked up in their own rows.
constexpr IconNameRow kBoxIconNames[] = {
    {0x00, "none"}, {0x10, "error"}, {0x20, "question"}, {0x30, "warning"}, {0x40, "information"},
};
constexpr IconNameRow kBalloonIconNames[] = {
    {0, "none"},
    {1, "information"},
    {2, "warning"},
    {3, "error"},
};

template <size_t N>
std::string_view IconName(const IconNameRow (&rows)[N], uint32_t value) {
  for (const IconNameRow& row : rows) {
    if (row.value == value) return row.name;
  }
  return "none";
}

// Appends `text` with CR and LF written as \r and \n, so that the line stays one line.
void AppendOneLine(std::string& line, std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line.push_back(c);
    }
  }
}

std::string Line(std::string_view kind, std::string_view icon, std::string_view heading,
                 std::string_view text) {
  std::string line = "[";
  line.append(kind).append("] ").append(icon).append(": ");
  AppendOneLine(line, heading);
  line.append(": ");
  AppendOneLine(line, text);
  return line;
}

void WriteStandardError(std::string_view line) {
  std::string whole(line);
  whole.push_back('\n');
  // One write per line so that the lines of several threads never interleave.
  ssize_t ignored = ::write(STDERR_FILENO, whole.data(), whole.size());
  (void)ignored;
}

}  // namespace

HeadlessUserInterface::HeadlessUserInterface(LineWriter writer)
    : writer_(writer ? std::move(writer) : LineWriter(WriteStandardError)) {}

HeadlessUserInterface::~HeadlessUserInterface() = default;

void HeadlessUserInterface::SetMessageBoxAnswer(std::optional<MessageBoxButton> answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  message_box_answer_ = answer;
}

void HeadlessUserInterface::SetConsole(std::string title, TextConverter converter) {
  std::lock_guard<std::mutex> lock(mutex_);
  title_ = std::move(title);
  converter_ = std::move(converter);
}

void HeadlessUserInterface::SetFileDialogAnswer(std::optional<FileDialogChoice> answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  file_dialog_answer_ = std::move(answer);
}

void HeadlessUserInterface::SetFolderDialogAnswer(std::optional<std::string> answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_dialog_answer_ = std::move(answer);
}

MessageBoxButton HeadlessUserInterface::ShowMessageBox(const MessageBoxRequest& request) {
  MessageBoxButton answer = DefaultButtonOf(request);
  std::string caption = request.caption;
  std::string text = request.text;
  TextConverter converter;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (caption.empty()) caption = title_;
    converter = converter_;
    if (message_box_answer_) {
      std::vector<MessageBoxButton> buttons = ButtonsOf(request.buttons);
      if (std::find(buttons.begin(), buttons.end(), *message_box_answer_) != buttons.end()) {
        answer = *message_box_answer_;
      }
    }
  }
  if (converter) {
    caption = converter(caption);
    text = converter(text);
  }
  std::string line = Line(
      "message box", IconName(kBoxIconNames, static_cast<uint32_t>(request.icon)), caption, text);
  line.append(" -> ").append(ButtonName(answer));
  WriteLine(line);
  return answer;
}

std::optional<FileDialogChoice> HeadlessUserInterface::ShowFileDialog(
    const FileDialogRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_dialog_answer_;
}

std::optional<std::string> HeadlessUserInterface::ShowFolderDialog(
    const FolderDialogRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  return folder_dialog_answer_;
}

void HeadlessUserInterface::ShowBalloonTip(const BalloonTipRequest& request) {
  WriteLine(Line("balloon tip", IconName(kBalloonIconNames, static_cast<uint32_t>(request.icon)),
                 request.title, request.text));
}

bool HeadlessUserInterface::PostToMainForm(PostedMessage message) {
  // No main form: the message (its text and record) is destroyed when this returns.
  return false;
}

int64_t HeadlessUserInterface::SendToMainForm(uint32_t number, int64_t argument,
                                              std::string_view text) {
  return 0;
}

void HeadlessUserInterface::WriteLine(const std::string& line) const { writer_(line); }

}  // namespace platform
