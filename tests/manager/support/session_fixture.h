// A fixture for tests that run real session threads against a FakeSdk: a private request gate, a
// map of sessions, the id language layer and a fake user interface that collects the sessions'
// posts. LogIn starts a session and, like the main form on message 1125, enters it into the map
// when its login succeeded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/qvsdk_main_map.h"
#include "manager/core/sessions/request_gate.h"
#include "manager/core/sessions/session_messages.h"
#include "manager/core/sessions/session_store.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "support/fake_manager_port.h"
#include "support/fake_sdk.h"
#include "support/id_language_layer.h"

class FixedSessionStore final : public SessionStore {
 public:
  std::string UserNumber() override { return "U7"; }
  std::string CorporationNumber() override { return "C1"; }
  std::string StatisticsSwitch() override { return "OFF"; }
};

class SessionFixture : public ::testing::Test {
 protected:
  explicit SessionFixture(int32_t maximum_sessions = RequestGate::kMaximumSessions)
      : gate_(maximum_sessions) {}

  ~SessionFixture() override { map_.RemoveAll(); }

  SessionContext Context() {
    SessionContext context;
    context.port = &port_;
    context.gate = &gate_;
    context.map = &map_;
    context.store = &store_;
    context.owner_window = 42;
    return context;
  }

  // Starts a session and waits for its 1125; enters it into the map when the login succeeded.
  std::shared_ptr<QVSdkMain> LogIn(const SessionContext& context) {
    auto session = QVSdkMain::Create(context);
    session->Resume();
    auto done = WaitForPost(kSessionLoginDone);
    if (done.record == nullptr) return session;
    auto* posted = dynamic_cast<SessionPosted*>(done.record.get());
    if (posted != nullptr && session->IsLoggedIn() && !session->IsDuplicate()) {
      map_.Insert(session->GetLoginProperty().GetValue("LGNNAM"), session);
    }
    return session;
  }
  std::shared_ptr<QVSdkMain> LogIn() { return LogIn(Context()); }

  // The next post of that number (others kept for later); an empty message after the time-out.
  platform::PostedMessage WaitForPost(uint32_t number, int timeout_ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    do {
      for (auto& message : ui_->TakePosts()) taken_.push_back(std::move(message));
      for (auto it = taken_.begin(); it != taken_.end(); ++it) {
        if (it->number == number) {
          platform::PostedMessage found = std::move(*it);
          taken_.erase(it);
          return found;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
    return {};
  }

  // Waits until the gate counts that many active sessions.
  bool WaitForActive(int32_t count) {
    for (int i = 0; i < 2500 && gate_.ActiveCount() != count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return gate_.ActiveCount() == count;
  }

  ScopedIdLanguageLayer language_;
  std::shared_ptr<platform::test_support::FakeUserInterface> ui_ =
      std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface scoped_ui_{ui_};
  FakeSdk sdk_;
  FakeManagerPort port_{&sdk_};
  FixedSessionStore store_;
  RequestGate gate_;
  QVSdkMainMap map_;
  std::vector<platform::PostedMessage> taken_;
};

// A reply packet of the bank's shape: INFO with FUNNAM, RETCOD and ERRMSG, and optional sections
// given as ready XML.
std::string ReplyPacket(const std::string& funnam, const std::string& retcod,
                        const std::string& sections = "", const std::string& errmsg = "");
