// Installs a user-interface implementation for the lifetime of a scope and puts the previous one
// back at its end, so that a test never leaves its fake installed for the next test.
#pragma once

#include <memory>
#include <utility>

#include "qvplatform/user_interface.h"

namespace platform::test_support {

class ScopedUserInterface {
 public:
  explicit ScopedUserInterface(std::shared_ptr<UserInterface> ui)
      : previous_(InstallUserInterface(std::move(ui))) {}
  ~ScopedUserInterface() { InstallUserInterface(std::move(previous_)); }
  ScopedUserInterface(const ScopedUserInterface&) = delete;
  ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

 private:
  std::shared_ptr<UserInterface> previous_;
};

}  // namespace platform::test_support
