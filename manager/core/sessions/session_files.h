// SessionFiles: a file of the bank's file service fetched in a logged-in user's name, over the
// channel of the user's session (the plug-in download form's GetFile).
//
// ChannelSessionFiles does it as the session's own thread would: QVCom keeps its state per thread
// and copies a session thread's state only over the calling thread's own, with no way back. The
// transfer therefore runs on a thread of its own that takes the session thread's store container
// and QVCom state (GDM::AttachDataContainer, TQVCom::InitThreadGlobalData) and ends with the
// transfer: the calling thread keeps its own container and its own QVCom state, which the
// system-check thread copies in turn. The caller waits through the wait function it was given
// (the window serves its events meanwhile), at most SessionRequestBound (request_wait.h): a
// transfer not done by then, or when the wait function returns early (the program ends), fails
// with SDKM284 and is left to end alone (abandoned_work.h).
//
// Threads: the main thread calls; the transfer thread is joined before GetFile returns, unless
// it was left.
#pragma once

#include <functional>
#include <string>

class QVSdkMainMap;
class TQVCom;

class SessionFiles {
 public:
  virtual ~SessionFiles() = default;
  // Whether the user has a session whose channel a transfer can borrow.
  virtual bool HasSession(const std::string& login_name) = 0;
  // The file's bytes; TException with the library's text (or SDKM013 without a session) when the
  // bank gives none.
  virtual std::string GetFile(const std::string& login_name, const std::string& server_name) = 0;
};

class ChannelSessionFiles final : public SessionFiles {
 public:
  // Waits until the predicate holds (or less: the caller then finds the transfer not done); by
  // default it only sleeps between looks.
  using Wait = std::function<void(const std::function<bool()>& done)>;
  // com: the process's QVCom binding (null: every transfer fails).
  ChannelSessionFiles(QVSdkMainMap& sessions, TQVCom* com, Wait wait = {});

  bool HasSession(const std::string& login_name) override;
  std::string GetFile(const std::string& login_name, const std::string& server_name) override;

 private:
  QVSdkMainMap& sessions_;
  TQVCom* com_;
  Wait wait_;
};
