#include "x_display.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include <chrono>
#include <filesystem>
#include <map>

#include "qvplatform/child_process.h"
#include "vcl/application.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstDisplay = 91;
constexpr int kLastDisplay = 190;

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

// Whether a server holds the display: its lock file names a process that still runs. A lock left
// by a server that was killed is stale; Xvfb takes such a display over itself.
bool Held(int number) {
  std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
  if (!lock) return false;
  long pid = 0;
  lock >> pid;
  return pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Whether the X server of the display answers a connection.
bool Answers(const std::string& display) { return vcl::DisplayAnswers({{"DISPLAY", display}}); }

template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

}  // namespace

// A helper program running on its own thread until the display goes.
struct XDisplay::Helper {
  std::atomic<bool> stop{false};
  std::atomic<bool> ended{false};
  std::thread thread;
  std::string output;

  ~Helper() {
    stop.store(true);
    if (thread.joinable()) thread.join();
  }
};

XDisplay::XDisplay() = default;

XDisplay::~XDisplay() {
  tray_.reset();
  window_manager_.reset();
  server_.reset();
}

std::unique_ptr<XDisplay::Helper> XDisplay::Spawn(const std::string& program,
                                                  std::vector<std::string> arguments) {
  auto helper = std::make_unique<Helper>();
  Helper* raw = helper.get();
  const std::string display = name_;
  raw->thread = std::thread([raw, program, arguments = std::move(arguments), display] {
    platform::RunOptions options;
    options.time_limit = std::chrono::hours(2);
    options.cancel = [raw] { return raw->stop.load(); };
    options.set_environment = {"DISPLAY=" + display};
    platform::RunAndWait(program, arguments, raw->output, options);
    raw->ended.store(true);
  });
  return helper;
}

bool XDisplay::Start() {
  if (!Exists("/usr/bin/Xvfb")) {
    failure_ = "Xvfb is not installed (tools/install_deps.sh installs it)";
    return false;
  }
  // A display number no server holds; a race with another test program shows as a server that
  // ends at once, and the next number is tried.
  for (int number = kFirstDisplay + static_cast<int>(getpid() % 50); number <= kLastDisplay;
       ++number) {
    const std::string display = ":" + std::to_string(number);
    if (Held(number)) continue;
    name_ = display;
    server_ = Spawn("/usr/bin/Xvfb", {"Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten",
                                      "tcp", "-noreset"});
    if (WaitFor([&] { return server_->ended.load() || Answers(display); }, 10s) &&
        !server_->ended.load()) {
      break;
    }
    server_.reset();
    name_.clear();
  }
  if (server_ == nullptr) {
    failure_ = "no Xvfb display could start";
    return false;
  }
  if (Exists("/usr/bin/openbox")) {
    window_manager_ = Spawn("/usr/bin/openbox", {"openbox", "--sm-disable"});
    std::this_thread::sleep_for(300ms);
  }
  return true;
}

bool XDisplay::StartTray() {
  if (tray_ != nullptr) return true;
  if (server_ == nullptr || !Exists("/usr/bin/trayer")) return false;
  tray_ = Spawn("/usr/bin/trayer", {"trayer", "--edge", "bottom", "--align", "right", "--width",
                                    "10", "--height", "32", "--SetDockType", "true"});
  return true;
}

void XDisplay::StopTray() { tray_.reset(); }

}  // namespace ui_test
