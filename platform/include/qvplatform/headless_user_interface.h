// The user interface of a process without one: installed by default until a program installs
// its own. Message boxes and balloon tips become one line each on standard error (or a given
// writer); boxes and dialogs are answered with configured answers; there is no main form, so a
// post frees its message and reports it undelivered, and a send returns 0.
//
// Line forms (CR and LF inside texts are written as \r and \n so that each stays one line):
//   [message box] <icon>: <caption>: <text> -> <answer>
//   [balloon tip] <icon>: <title>: <text>
// where <icon> is none, error, question, warning or information. On a program's console
// (SetConsole) a box is read by a person: each line break of its caption and text is a line break
// of the written line, and those that close a text are dropped.
//
// Threads: safe to call from any thread; the answers may be changed while calls run.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "qvplatform/api.h"
#include "qvplatform/user_interface.h"

namespace platform {

class QVP_API HeadlessUserInterface final : public UserInterface {
 public:
  // Receives one line, without its line end.
  using LineWriter = std::function<void(std::string_view line)>;
  // Turns a text of a box into the text the line shows (the terminal's character set).
  using TextConverter = std::function<std::string(const std::string& text)>;

  // An empty writer writes to standard error, one write per line.
  explicit HeadlessUserInterface(LineWriter writer = {});
  ~HeadlessUserInterface() override;

  // The answer of every later box: nullopt (the default) answers each box's default button; an
  // answer that is not among a box's buttons also gives that box's default button.
  void SetMessageBoxAnswer(std::optional<MessageBoxButton> answer);
  // A program's console: every later box without a caption of its own shows the title, and its
  // caption and text go through the converter (e.g. ConsoleText of qvplatform/console_text.h)
  // and keep their line breaks; an empty converter leaves them as they are. An empty title with
  // an empty converter ends the console.
  void SetConsole(std::string title, TextConverter converter);
  // The answer of every later file dialog; nullopt (the default) cancels.
  void SetFileDialogAnswer(std::optional<FileDialogChoice> answer);
  // The answer of every later folder dialog; nullopt (the default) cancels.
  void SetFolderDialogAnswer(std::optional<std::string> answer);

  MessageBoxButton ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<FileDialogChoice> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowFolderDialog(const FolderDialogRequest& request) override;
  void ShowBalloonTip(const BalloonTipRequest& request) override;
  bool PostToMainForm(PostedMessage message) override;
  int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text) override;

 private:
  void WriteLine(const std::string& line) const;

  const LineWriter writer_;
  mutable std::mutex mutex_;  // guards the answers and the console
  bool console_ = false;
  std::string title_;
  TextConverter converter_;
  std::optional<MessageBoxButton> message_box_answer_;
  std::optional<FileDialogChoice> file_dialog_answer_;
  std::optional<std::string> folder_dialog_answer_;
};

}  // namespace platform
