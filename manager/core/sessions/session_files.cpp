/*
 * Fetches a file on a worker thread that borrows the identity of a session's thread, while the
 * caller waits with a deadline. The two share one Transfer through a shared pointer: the worker
 * fills it and sets done last, and the caller reads the result only after seeing done and joining.
 */
#include "manager/core/sessions/session_files.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/message_text.h"
#include "manager/core/sessions/abandoned_work.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "manager/core/sessions/request_wait.h"

namespace {

// The communication module is not loaded.
constexpr char kNoComMessage[] = "SDK0191";

// What the transfer thread hands back.
struct Transfer {
  // Guards the plain fields below: the worker writes them before setting it, and the caller leaves
  // them alone until it reads true.
  std::atomic<bool> done{false};
  bool ok = false;
  std::string content;
  std::string error;
};

// Returns 0 when the user has no session, or when the session's ThreadId() is itself 0; both
// callers treat 0 as no session.
uint32_t SessionThread(QVSdkMainMap& sessions, const std::string& login_name) {
  const std::shared_ptr<QVSdkMain> session = sessions.Find(login_name);
  return session != nullptr ? session->ThreadId() : 0;
}

}  // namespace

ChannelSessionFiles::ChannelSessionFiles(QVSdkMainMap& sessions, TQVCom* com, Wait wait)
    : sessions_(sessions), com_(com), wait_(std::move(wait)) {
  if (!wait_) {
    wait_ = [](const std::function<bool()>& done) {
      while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
  }
}

bool ChannelSessionFiles::HasSession(const std::string& login_name) {
  return SessionThread(sessions_, login_name) != 0;
}

std::string ChannelSessionFiles::GetFile(const std::string& login_name,
                                         const std::string& server_name) {
  const uint32_t thread_id = SessionThread(sessions_, login_name);
  if (thread_id == 0) throw TException(MessageText("SDKM013", false));
  if (com_ == nullptr) throw TException(MessageText(kNoComMessage, false));
  auto transfer = std::make_shared<Transfer>();
  // Everything is captured by value and this is not, because a detached worker may outlive the
  // call. Only the com pointer is borrowed, so its object must outlast the worker.
  std::thread worker([transfer, thread_id, server_name, com = com_] {
    try {
      // The container and the channel state belong to the thread, so both are set up on the worker
      // before GetFile uses them.
      GDM::AttachDataContainer(thread_id);
      com->InitThreadGlobalData(thread_id);
      com->GetFile(server_name, transfer->content, false);
      transfer->ok = true;
    } catch (const TException& e) {
      transfer->error = e.GetMessage();
    } catch (const std::exception& e) {
      transfer->error = e.what();
    }
    transfer->done.store(true);
  });
  const std::chrono::milliseconds bound = SessionRequestBound();
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // The predicate also turns true at the deadline, so the end of the wait does not prove success
  // and done is tested again.
  wait_([&transfer, deadline] {
    return transfer->done.load() || std::chrono::steady_clock::now() >= deadline;
  });
  if (!transfer->done.load()) {
    // Past the bound (or the wait gave up, the program ending): the transfer goes on alone
    // until the channel's own time-outs end it, holding only what it shares.
    worker.detach();
    AbandonWork(transfer, [transfer] { return !transfer->done.load(); });
    // The bound is shown in seconds, rounded up: the default of 3 x 60000 ms gives 180, and 1500
    // ms would give 2.
    throw TException(MessageText(
        "SDKM284  ;" + server_name + "  ;" + std::to_string((bound.count() + 999) / 1000), false));
  }
  worker.join();
  if (!transfer->ok) throw TException(transfer->error);
  return std::move(transfer->content);
}
