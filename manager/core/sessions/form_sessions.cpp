/*
 * Serves the forms by way of the shared session map: a request goes on to SendSessionRequest with
 * the stored wait, while the modes are read on the calling thread itself, through the session
 * thread's borrowed container.
 */
#include "manager/core/sessions/form_sessions.h"

#include "framework/bindings/gdm.h"
#include "framework/system/t_user_info.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "manager/core/sessions/send_session_request.h"
#include "qvplatform/threads.h"

int MapFormSessions::Send(const QVString& login_name, const QVString& function_name,
                          QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  return SendSessionRequest(sessions_, login_name, function_name, request, reply, error, wait_);
}

bool MapFormSessions::AuthorisedModes(const QVString& login_name, QVPropertyVector& modes) {
  modes.clear();
  const std::shared_ptr<QVSdkMain> session = sessions_.Find(login_name);
  if (session == nullptr || session->ThreadId() == 0) return false;
  ScopedStoreAttachment attached(session->ThreadId());
  TUserInfo().GetVpAuty(modes);
  return true;
}

// Must be destroyed on the thread that made it, since the destructor attaches whichever thread
// runs it to own_.
ScopedStoreAttachment::ScopedStoreAttachment(uint32_t thread_id)
    : own_(static_cast<uint32_t>(platform::CurrentThreadId())) {
  GDM::AttachDataContainer(thread_id);
}

ScopedStoreAttachment::~ScopedStoreAttachment() { GDM::AttachDataContainer(own_); }
