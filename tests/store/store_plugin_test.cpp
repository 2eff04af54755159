// Plug-in calls by module name (ordinals 5 and 6) through the binding and the ordinals: missing
// registrations, a module without CallFunc, results and buffers going back to the plug-in, and
// a plug-in that calls the store back while the store calls it.
#include <gtest/gtest.h>

#include "store/gdm_installation.h"

namespace {

using gdm_test::ErrorText;
using gdm_test::StoreEntry;

class StorePluginTest : public gdm_test::GdmFixture {
 protected:
  void TearDown() override {
    for (platform::ModuleHandle module : loaded_) platform::FreeModule(module);
    GdmFixture::TearDown();
  }

  // Loads a test module of the installation and registers it under "PLUGIN:DESC:" + name.
  platform::ModuleHandle Register(const std::string& name, const char* file) {
    platform::ModuleHandle module = platform::LoadModule(installation_.File(file));
    EXPECT_NE(module, nullptr) << platform::LastModuleError().text;
    loaded_.push_back(module);
    GDM::SetHandle("PLUGIN:DESC:" + name, reinterpret_cast<uintptr_t>(module));
    return module;
  }

  std::vector<platform::ModuleHandle> loaded_;
};

TEST_F(StorePluginTest, UnregisteredNameFailsAndLeavesAZeroHandle) {
  std::string result = "before";
  std::string error;
  EXPECT_EQ(GDM::CallPluginFunction("Nobody", "a", "b", result, error), -1);
  EXPECT_EQ(error, "Handle of the Module not exist.Module=:Nobody");
  EXPECT_EQ(result, "before");
  EXPECT_TRUE(GDM::HasHandle("PLUGIN:DESC:Nobody"));
  EXPECT_EQ(GDM::GetHandle("PLUGIN:DESC:Nobody"), 0u);
  // Nothing to free: returns without calling anything.
  StoreEntry<gdm::FreePluginBufferFn>(gdm::kFreePluginBuffer)("Nobody", nullptr);
}

TEST_F(StorePluginTest, CallsReachThePluginAndItsBufferGoesBackToIt) {
  platform::ModuleHandle echo = Register("Echo", gdm_test::kEchoPlugin);
  auto freedCount = reinterpret_cast<int32_t (*)()>(platform::BindByName(echo, "EchoFreedCount"));
  ASSERT_NE(freedCount, nullptr);
  const int32_t freedBefore = freedCount();

  std::string result;
  std::string error;
  EXPECT_EQ(GDM::CallPluginFunction("Echo", "left", "right", result, error), 0);
  EXPECT_EQ(result, "left|right");
  EXPECT_EQ(freedCount(), freedBefore + 1);

  result = "kept";
  EXPECT_EQ(GDM::CallPluginFunction("Echo", "fail", "x", result, error), 7);
  EXPECT_EQ(error, "echo refused: fail");
  EXPECT_EQ(result, "kept");

  // Names are case-sensitive.
  EXPECT_EQ(GDM::CallPluginFunction("ECHO", "a", "b", result, error), -1);
  EXPECT_EQ(error, "Handle of the Module not exist.Module=:ECHO");

  GDM::DeleteHandle("PLUGIN:DESC:Echo");
  EXPECT_EQ(GDM::CallPluginFunction("Echo", "a", "b", result, error), -1);
  EXPECT_EQ(error, "Handle of the Module not exist.Module=:Echo");
}

TEST_F(StorePluginTest, AModuleWithoutCallFuncIsRefused) {
  // The gdm stand-in exports QvProcByOrdinal only.
  Register("NoCall", gdm_test::kOptionalDouble);
  ErrorText error;
  EXPECT_EQ(StoreEntry<gdm::CallPluginFunctionFn>(gdm::kCallPluginFunction)("NoCall", 0, 0, 0,
                                                                            error.text),
            -1);
  EXPECT_EQ(error.str(), "pCallFunc is NULL when GetProcAddress");
  // A stored value that is no module handle is refused the same way.
  GDM::SetHandle("PLUGIN:DESC:Bogus", 0x1234);
  EXPECT_EQ(StoreEntry<gdm::CallPluginFunctionFn>(gdm::kCallPluginFunction)("Bogus", 0, 0, 0,
                                                                            error.text),
            -1);
  EXPECT_EQ(error.str(), "pCallFunc is NULL when GetProcAddress");
}

TEST_F(StorePluginTest, APluginMayCallTheStoreBack) {
  Register("StoreBack", gdm_test::kStorePlugin);
  std::string result;
  std::string error;
  ASSERT_EQ(GDM::CallPluginFunction("StoreBack", "PLUGIN:VALUE", "written by plug-in", result,
                                    error),
            0)
      << error;
  EXPECT_EQ(result, "stored:written by plug-in");
  EXPECT_EQ(GDM::GetString("PLUGIN:VALUE"), "written by plug-in");
}

}  // namespace
