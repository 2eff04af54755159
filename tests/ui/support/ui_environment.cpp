// The operator tests' GUI: a real X display (x_display.h) and the component layer's application
// on it, through Qt's X platform, for the whole test program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "vcl/application.h"
#include "x_display.h"

namespace ui_test {
namespace {

int g_argc = 1;
char g_program[] = "ui_tests";
char* g_argv[] = {g_program, nullptr};
std::unique_ptr<XDisplay> g_display;

class UiEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    auto display = std::make_unique<XDisplay>();
    if (!display->Start()) {
      std::fprintf(stderr, "ui tests skip: %s\n", display->Failure().c_str());
      return;
    }
    setenv("DISPLAY", display->Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    if (!vcl::Application().Initialize(g_argc, g_argv)) return;
    g_display = std::move(display);
  }
  void TearDown() override {
    vcl::Application().Finalize();
    g_display.reset();
  }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace

XDisplay* Display() { return g_display.get(); }

}  // namespace ui_test
