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

// How a line holds the line breaks of its texts.
enum class Breaks {
  // Written as \r and \n, so that the line stays one line (for a program that reads the lines).
  kEscaped,
  // Each break (CR LF, CR or LF) becomes a line break, and the breaks that close a text are
  // dropped: a person reads the box on a console as the box shows it.
  kShown,
};

void AppendEscaped(std::string& line, std::string_view text) {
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

// The text with its breaks as kShown writes them. CR and LF are ASCII bytes, never part of a
// double-byte character, in every code page a text may be in.
std::string ShownBreaks(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      shown.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      shown.push_back(text[i]);
    }
  }
  return shown;
}

void AppendText(std::string& line, std::string_view text, Breaks breaks) {
  if (breaks == Breaks::kShown) {
    line += text;
  } else {
    AppendEscaped(line, text);
  }
}

std::string Line(std::string_view kind, std::string_view icon, std::string_view heading,
                 std::string_view text, Breaks breaks) {
  std::string line = "[";
  line.append(kind).append("] ").append(icon).append(": ");
  AppendText(line, heading, breaks);
  line.append(": ");
  AppendText(line, text, breaks);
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
  console_ = !title.empty() || static_cast<bool>(converter);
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
  Breaks breaks = Breaks::kEscaped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (caption.empty()) caption = title_;
    converter = converter_;
    if (console_) breaks = Breaks::kShown;
    if (message_box_answer_) {
      std::vector<MessageBoxButton> buttons = ButtonsOf(request.buttons);
      if (std::find(buttons.begin(), buttons.end(), *message_box_answer_) != buttons.end()) {
        answer = *message_box_answer_;
      }
    }
  }
  if (breaks == Breaks::kShown) {
    caption = ShownBreaks(caption);
    text = ShownBreaks(text);
  }
  if (converter) {
    caption = converter(caption);
    text = converter(text);
  }
  std::string line =
      Line("message box", IconName(kBoxIconNames, static_cast<uint32_t>(request.icon)), caption,
           text, breaks);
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
                 request.title, request.text, Breaks::kEscaped));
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
