// What the system check's tests share: a temporary installation (for the options in the
// registry) with the id language layer, a check on fake services, and the result texts of a
// window's messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_check_services.h"
#include "installation/test_installation.h"
#include "manager/monitoring/check/system_check.h"
#include "support/id_language_layer.h"

namespace check_test {

inline constexpr char kCrLf[] = "\r\n";

// A check that was not started, whose stages report to the fixture's window.
class CheckFixture : public ::testing::Test {
 protected:
  CheckFixture() {
    auto services = std::make_unique<FakeCheckServices>();
    services_ = services.get();
    check_ = std::make_unique<QVSdkSystemCheck>(std::move(services));
    check_->DirectReportsTo(&window_);
  }

  // The texts reported so far, with "!" in front of a highlighted one.
  std::vector<std::string> Reports() {
    std::vector<std::string> texts;
    for (const CheckMessage& message : window_.Take()) {
      if (message.number == kCheckResultText)
        texts.push_back((message.highlight ? "!" : "") + message.text);
    }
    return texts;
  }

  // Takes messages until 1527 arrives (or 10 s pass) and returns them all.
  std::vector<CheckMessage> MessagesOfOneRun() {
    std::vector<CheckMessage> messages;
    while (messages.empty() || messages.back().number != kCheckRunEnded) {
      if (!window_.WaitForMessage(10000)) break;
      for (CheckMessage& message : window_.Take()) messages.push_back(std::move(message));
    }
    return messages;
  }

  qvtest::TestInstallation installation_;
  ScopedIdLanguageLayer language_;
  CheckMessageQueue window_;  // outlives the check, which may still post to it
  FakeCheckServices* services_ = nullptr;
  std::unique_ptr<QVSdkSystemCheck> check_;
};

}  // namespace check_test
