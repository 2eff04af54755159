#include "manager/core/sessions/session_files.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/message_text.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"

namespace {

// The communication module is not loaded.
constexpr char kNoComMessage[] = "SDK0191";

// What the transfer thread hands back.
struct Transfer {
  std::atomic<bool> done{false};
  bool ok = false;
  std::string content;
  std::string error;
};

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
  Transfer transfer;
  std::thread worker([&transfer, thread_id, &server_name, com = com_] {
    try {
      GDM::AttachDataContainer(thread_id);
      com->InitThreadGlobalData(thread_id);
      com->GetFile(server_name, transfer.content, false);
      transfer.ok = true;
    } catch (const TException& e) {
      transfer.error = e.GetMessage();
    } catch (const std::exception& e) {
      transfer.error = e.what();
    }
    transfer.done.store(true);
  });
  {
    // The thread is joined whatever the wait does.
    struct Joined {
      std::thread& thread;
      ~Joined() { thread.join(); }
    } joined{worker};
    wait_([&transfer] { return transfer.done.load(); });
  }
  if (!transfer.ok) throw TException(transfer.error);
  return std::move(transfer.content);
}
