// The end-to-end tests' fixture: the process's one ManagerHost, made by the first test that needs
// it and destroyed when the tests have run; each test starts with it as the manager started and
// leaves it so (every user logged out, the host's default answers).
#pragma once

#include <gtest/gtest.h>

#include "manager_host_fixture.h"

namespace manager_e2e {

class ManagerHostTest : public ::testing::Test {
 protected:
  static ManagerHost& Manager() {
    static ManagerHost* manager = [] {
      auto* made = new ManagerHost();
      ::testing::AddGlobalTestEnvironment(new Ending(made));
      return made;
    }();
    return *manager;
  }

  void SetUp() override { ASSERT_EQ(manager_.failure(), ""); }
  void TearDown() override { manager_.Reset(); }

  ManagerHost& manager_ = Manager();

 private:
  class Ending : public ::testing::Environment {
   public:
    explicit Ending(ManagerHost* manager) : manager_(manager) {}
    void TearDown() override { delete manager_; }

   private:
    ManagerHost* manager_;
  };
};

}  // namespace manager_e2e
