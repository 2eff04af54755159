// A real X display for the operator tests: Xvfb on a free display number (1280 x 800, 24 bits)
// with the openbox window manager, and on request a notification area (trayer) for the tray
// icon. Each helper runs through the platform's process seam on a thread of its own and is
// killed, with its process group, when the display goes. Started once per test program, before
// the component layer's GUI (DISPLAY then names it).
//
// Threads: made and destroyed on the test program's main thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ui_test {

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Starts Xvfb and the window manager; false (with the reason in Failure) when Xvfb cannot
  // start, in which case the tests that need a display skip.
  bool Start();
  // Starts or stops the notification area; true when the desktop has one afterwards.
  bool StartTray();
  void StopTray();

  const std::string& Name() const { return name_; }
  const std::string& Failure() const { return failure_; }

 private:
  struct Helper;
  std::unique_ptr<Helper> Spawn(const std::string& program, std::vector<std::string> arguments);

  std::string name_;
  std::string failure_;
  std::unique_ptr<Helper> server_;
  std::unique_ptr<Helper> window_manager_;
  std::unique_ptr<Helper> tray_;
};

// The process's display, started by the test program's environment (ui_environment.cpp); null
// when none could start.
XDisplay* Display();

}  // namespace ui_test
