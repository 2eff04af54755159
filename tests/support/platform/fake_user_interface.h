// A user interface for tests: records every call and answers from scripts. Install it with
// ScopedUserInterface (scoped_user_interface.h).
//
// Answers: each kind of call takes the next queued answer of its kind; when none is queued a box
// answers its default button, dialogs are cancelled and a send returns 0 (a send handler, when
// set, answers every send instead). Posts are accepted, as by a main form, unless the main form
// is switched off; accepted messages wait in the fake until the test takes them.
//
// Threads: safe to use from any thread; the send handler runs without the fake's lock held.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/user_interface.h"

namespace platform::test_support {

class FakeUserInterface final : public UserInterface {
 public:
  enum class CallKind { kMessageBox, kFileDialog, kFolderDialog, kBalloonTip, kPost, kSend };

  // A post or send as recorded.
  struct RecordedMessage {
    uint32_t number = 0;
    int64_t argument = 0;
    std::string text{};
    bool has_record = false;  // posts only: whether a PostedRecord rode with it

    bool operator==(const RecordedMessage&) const = default;
  };

  using SendHandler = std::function<int64_t(uint32_t number, int64_t argument, std::string_view)>;

  FakeUserInterface() = default;
  ~FakeUserInterface() override = default;

  // ---- scripts ----
  void QueueMessageBoxAnswer(MessageBoxButton answer);
  void QueueFileDialogAnswer(std::optional<FileDialogChoice> answer);
  void QueueFolderDialogAnswer(std::optional<std::string> answer);
  void QueueSendResult(int64_t result);
  void SetSendHandler(SendHandler handler);
  // Without a main form (false), posts are refused and their messages destroyed at once.
  void SetMainFormPresent(bool present);

  // ---- what was called (copies) ----
  std::vector<CallKind> Calls() const;
  std::vector<MessageBoxRequest> MessageBoxes() const;
  std::vector<FileDialogRequest> FileDialogs() const;
  std::vector<FolderDialogRequest> FolderDialogs() const;
  std::vector<BalloonTipRequest> BalloonTips() const;
  std::vector<RecordedMessage> Posts() const;  // every post, accepted or refused
  std::vector<RecordedMessage> Sends() const;

  // Hands the accepted posts not yet taken to the test, oldest first.
  std::vector<PostedMessage> TakePosts();
  // Waits until `count` posts (accepted or refused) were recorded; false on time-out.
  bool WaitForPosts(size_t count, uint32_t timeout_ms) const;

  // ---- UserInterface ----
  MessageBoxButton ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<FileDialogChoice> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowFolderDialog(const FolderDialogRequest& request) override;
  void ShowBalloonTip(const BalloonTipRequest& request) override;
  bool PostToMainForm(PostedMessage message) override;
  int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text) override;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable posted_;

  std::deque<MessageBoxButton> message_box_answers_;
  std::deque<std::optional<FileDialogChoice>> file_dialog_answers_;
  std::deque<std::optional<std::string>> folder_dialog_answers_;
  std::deque<int64_t> send_results_;
  SendHandler send_handler_;
  bool main_form_present_ = true;

  std::vector<CallKind> calls_;
  std::vector<MessageBoxRequest> message_boxes_;
  std::vector<FileDialogRequest> file_dialogs_;
  std::vector<FolderDialogRequest> folder_dialogs_;
  std::vector<BalloonTipRequest> balloon_tips_;
  std::vector<RecordedMessage> posts_;
  std::vector<RecordedMessage> sends_;
  std::vector<PostedMessage> pending_posts_;
};

}  // namespace platform::test_support
