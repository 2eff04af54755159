// What the window shows after its administrator registration command (the base module's new-user
// dialog behind QVSDK's SetConfig type 6): the base module's text in an information box, never an
// empty box, and nothing after a cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "manager/core/mainform/main_form_core.h"
#include "support/session_fixture.h"

namespace {

class ConfigCommandBoxesTest : public SessionFixture {
 protected:
  // Runs the registration command with QVSDK's answer and waits for its end; the boxes shown.
  std::vector<std::string> Register(int32_t result, const std::string& text) {
    sdk_.SetConfigHandler([result, text](int32_t, std::string& message) {
      message = text;
      return result;
    });
    const size_t before = ui_->MessageBoxes().size();
    form_.menuRegisterAdminClick();
    for (int i = 0; i < 2500 && form_.Config().Running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(form_.Config().Running());
    std::vector<std::string> boxes;
    const auto shown = ui_->MessageBoxes();
    for (size_t i = before; i < shown.size(); ++i) boxes.push_back(shown[i].text);
    return boxes;
  }

  MainFormCore form_{port_, Context(), ServiceLimits{}};
};

TEST_F(ConfigCommandBoxesTest, TheRegistrationShowsTheModulesTextOrNothing) {
  struct Case {
    int32_t result;
    const char* text;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {0, "", {}},  // the dialog said its success itself: no empty box after it
      {0, "BAS0100 done", {"BAS0100 done"}},
      {-7, "BAS0069", {}},
      {-9, "NCB0004 wrong code", {"NCB0004 wrong code"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Register(c.result, c.text), c.boxes) << c.result << " " << c.text;
  }
  EXPECT_EQ(sdk_.ConfigTypes(), (std::vector<int32_t>{6, 6, 6, 6}));
}

}  // namespace
