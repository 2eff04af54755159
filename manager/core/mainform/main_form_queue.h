// The user interface of the manager while it runs without a window: message boxes and balloon
// tips go to the headless implementation (one line each on standard error, default answers), and
// posts to the main form are queued for the main thread, which takes them with Dispatch and hands
// them to the form's handler. A send runs the handler at once when it comes from the main thread
// and answers 0 otherwise.
//
// Threads: posts from any thread; Dispatch on the main thread only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "qvplatform/headless_user_interface.h"
#include "qvplatform/user_interface.h"

class MainFormQueue final : public platform::UserInterface {
 public:
  using Handler = std::function<void(platform::PostedMessage& message)>;

  // How texts reach the console (the terminal's character set); the identity by default.
  using ConsoleText = platform::HeadlessUserInterface::TextConverter;

  MainFormQueue();
  ~MainFormQueue() override;

  // Message boxes print their caption (this title where they have none) and text through it.
  void SetConsole(std::string title, ConsoleText console);

  // Waits up to the time-out for posts and hands each, oldest first, to the handler; the message
  // is destroyed after it. Returns the number handled.
  size_t Dispatch(const Handler& handler, std::chrono::milliseconds timeout);
  // Wakes a Dispatch that waits (for a stop request).
  void Wake();

  platform::MessageBoxButton ShowMessageBox(const platform::MessageBoxRequest& request) override;
  std::optional<platform::FileDialogChoice> ShowFileDialog(
      const platform::FileDialogRequest& request) override;
  std::optional<std::string> ShowFolderDialog(
      const platform::FolderDialogRequest& request) override;
  void ShowBalloonTip(const platform::BalloonTipRequest& request) override;
  bool PostToMainForm(platform::PostedMessage message) override;
  int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text) override;

 private:
  platform::HeadlessUserInterface headless_;
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<platform::PostedMessage> messages_;
  bool woken_ = false;
};
