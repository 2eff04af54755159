/*
 * Stands in for the user: a test queues answers, the code under test makes its calls, and each
 * call is logged under one mutex before its answer is chosen. The common call list and the list
 * for that kind grow in the same locked step, so their orders agree. A post is kept as a lasting
 * record and, when accepted, also as the message itself, waiting for TakePosts. Answers must be
 * queued before the call that needs them, since an empty queue gives the default at once.
 */
#include "platform/fake_user_interface.h"

#include <chrono>
#include <utility>

namespace platform::test_support {
namespace {

// Takes the front of a script queue, or `fallback` when the queue is empty.
template <typename T, typename U>
T TakeNext(std::deque<T>& queue, U&& fallback) {
  // For the dialogs the fallback is std::nullopt, which becomes an empty optional here. A queued
  // nullopt is an answer like any other and is popped, so a cancel can be scripted between two
  // choices.
  if (queue.empty()) return T(std::forward<U>(fallback));
  T next = std::move(queue.front());
  queue.pop_front();
  return next;
}

}  // namespace

void FakeUserInterface::QueueMessageBoxAnswer(MessageBoxButton answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  message_box_answers_.push_back(answer);
}

void FakeUserInterface::QueueFileDialogAnswer(std::optional<FileDialogChoice> answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  file_dialog_answers_.push_back(std::move(answer));
}

void FakeUserInterface::QueueFolderDialogAnswer(std::optional<std::string> answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_dialog_answers_.push_back(std::move(answer));
}

void FakeUserInterface::QueueSendResult(int64_t result) {
  std::lock_guard<std::mutex> lock(mutex_);
  send_results_.push_back(result);
}

// An empty handler gives the answering back to the queued results, which sends leave untouched
// while a handler is set.
void FakeUserInterface::SetSendHandler(SendHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  send_handler_ = std::move(handler);
}

void FakeUserInterface::SetMainFormPresent(bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  main_form_present_ = present;
}

std::vector<FakeUserInterface::CallKind> FakeUserInterface::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<MessageBoxRequest> FakeUserInterface::MessageBoxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return message_boxes_;
}

std::vector<FileDialogRequest> FakeUserInterface::FileDialogs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_dialogs_;
}

std::vector<FolderDialogRequest> FakeUserInterface::FolderDialogs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return folder_dialogs_;
}

std::vector<BalloonTipRequest> FakeUserInterface::BalloonTips() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return balloon_tips_;
}

std::vector<FakeUserInterface::RecordedMessage> FakeUserInterface::Posts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return posts_;
}

std::vector<FakeUserInterface::RecordedMessage> FakeUserInterface::Sends() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sends_;
}

std::vector<PostedMessage> FakeUserInterface::TakePosts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(pending_posts_, {});
}

// Counts the lasting records, so posts already taken or made before the wait count too: with two
// recorded, waiting for two returns true at once. The mutex is released while waiting, which lets
// PostToMainForm in.
bool FakeUserInterface::WaitForPosts(size_t count, uint32_t timeout_ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return posted_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                          [&] { return posts_.size() >= count; });
}

MessageBoxButton FakeUserInterface::ShowMessageBox(const MessageBoxRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(CallKind::kMessageBox);
  message_boxes_.push_back(request);
  return TakeNext(message_box_answers_, DefaultButtonOf(request));
}

std::optional<FileDialogChoice> FakeUserInterface::ShowFileDialog(
    const FileDialogRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(CallKind::kFileDialog);
  file_dialogs_.push_back(request);
  return TakeNext(file_dialog_answers_, std::nullopt);
}

std::optional<std::string> FakeUserInterface::ShowFolderDialog(const FolderDialogRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(CallKind::kFolderDialog);
  folder_dialogs_.push_back(request);
  return TakeNext(folder_dialog_answers_, std::nullopt);
}

void FakeUserInterface::ShowBalloonTip(const BalloonTipRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(CallKind::kBalloonTip);
  balloon_tips_.push_back(request);
}

bool FakeUserInterface::PostToMainForm(PostedMessage message) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(CallKind::kPost);
  // Must come before the move below, which gives the message and its record away; the log keeps
  // only whether there was one.
  posts_.push_back({message.number, message.argument, message.text, message.record != nullptr});
  const bool accepted = main_form_present_;
  if (accepted) pending_posts_.push_back(std::move(message));
  posted_.notify_all();
  return accepted;  // a refused message is destroyed when this returns
}

int64_t FakeUserInterface::SendToMainForm(uint32_t number, int64_t argument,
                                          std::string_view text) {
  SendHandler handler;
  int64_t result = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(CallKind::kSend);
    sends_.push_back({number, argument, std::string(text), false});
    // The copy is called after the lock is released, so a handler may post or send through this
    // fake without deadlocking on the mutex.
    handler = send_handler_;
    if (!handler) result = TakeNext(send_results_, int64_t{0});
  }
  return handler ? handler(number, argument, text) : result;
}

}  // namespace platform::test_support
