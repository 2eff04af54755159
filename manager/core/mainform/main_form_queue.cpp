/*
 * Hands posts from other threads to the thread that calls Dispatch, and passes boxes, dialogs and
 * balloon tips to headless_. PostToMainForm and Wake change the shared state under lock_ and then
 * signal posted_; Dispatch waits for either change.
 */
#include "manager/core/mainform/main_form_queue.h"

MainFormQueue::MainFormQueue() = default;
MainFormQueue::~MainFormQueue() = default;

size_t MainFormQueue::Dispatch(const Handler& handler, std::chrono::milliseconds timeout) {
  std::deque<platform::PostedMessage> taken;
  {
    std::unique_lock<std::mutex> guard(lock_);
    posted_.wait_for(guard, timeout, [this] { return woken_ || !messages_.empty(); });
    // A Wake that came before the wait is kept by this flag and ends the wait at once; several in
    // a row count as one.
    woken_ = false;
    // Taking the whole batch lets the handlers run without the lock, so a handler may post again;
    // that message waits for the next Dispatch.
    taken.swap(messages_);
  }
  for (platform::PostedMessage& message : taken) {
    handler(message);
  }
  return taken.size();
}

void MainFormQueue::Wake() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    woken_ = true;
  }
  posted_.notify_all();
}

void MainFormQueue::SetConsole(std::string title, ConsoleText console) {
  headless_.SetConsole(std::move(title), std::move(console));
}

platform::MessageBoxButton MainFormQueue::ShowMessageBox(
    const platform::MessageBoxRequest& request) {
  return headless_.ShowMessageBox(request);
}

std::optional<platform::FileDialogChoice> MainFormQueue::ShowFileDialog(
    const platform::FileDialogRequest& request) {
  return headless_.ShowFileDialog(request);
}

std::optional<std::string> MainFormQueue::ShowFolderDialog(
    const platform::FolderDialogRequest& request) {
  return headless_.ShowFolderDialog(request);
}

void MainFormQueue::ShowBalloonTip(const platform::BalloonTipRequest& request) {
  headless_.ShowBalloonTip(request);
}

bool MainFormQueue::PostToMainForm(platform::PostedMessage message) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back(std::move(message));
  }
  posted_.notify_all();
  return true;
}

int64_t MainFormQueue::SendToMainForm(uint32_t, int64_t, std::string_view) { return 0; }
