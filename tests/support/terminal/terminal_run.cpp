/*
 * Forks a program into a session of its own and gathers its output through master_, which is the
 * terminal's controlling side or the read end of a pipe. ReadUntil and Wait take turns between
 * Running, which reaps the program once and keeps its status, and ReadSome, which appends to
 * shown_; reading while waiting keeps the program from blocking on a full terminal. This process
 * holds terminal_ open too, so the modes and the unread input can still be examined after the
 * program has ended.
 */
#include "terminal/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string FirstLineOf(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The name in the stat line stands in parentheses and may itself hold spaces or parentheses, so
// the fields are read after the last one: "12 (a) b) S 7" leaves " S 7", which gives state S and
// parent 7.
pid_t ParentOf(pid_t pid) {
  const std::string stat = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
  const size_t end_of_name = stat.rfind(')');
  if (end_of_name == std::string::npos) return 0;
  std::istringstream after(stat.substr(end_of_name + 1));
  std::string state;
  pid_t parent = 0;
  after >> state >> parent;
  return parent;
}

// Names are compared whole: dropping "LANG" keeps "LANGUAGE=en". An entry without "=" counts as a
// name.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& dropped) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) env.push_back(text);
  }
  return env;
}

TerminalRun::~TerminalRun() {
  // pid_ is -1 until a start succeeds, and kill with -1 would signal every process this one may
  // signal.
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGTERM);
    if (Wait(30s) == -1) {
      // The negative number reaches the whole group, which the program leads because it began its
      // own session. The waitpid after it leaves no zombie.
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (master_ >= 0) close(master_);
  if (terminal_ >= 0) close(terminal_);
}

bool TerminalRun::Start(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& env, bool on_terminal,
                        const std::string& typed_ahead) {
  // The arrays point into the caller's strings and end with a null pointer, as execve requires.
  // They are built before the fork, so the child has nothing to allocate.
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  int output[2] = {-1, -1};
  if (on_terminal) {
    if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) return false;
    // The program must not inherit the controlling side: with a copy of it open there,
    // CloseTerminal would not hang the terminal up. Its standard streams come from a dup, which
    // does not carry the close-on-exec flag.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    // Taken before the fork, so the program cannot have changed the modes yet.
    tcgetattr(terminal_, &modes_at_start_);
    if (!typed_ahead.empty() && write(master_, typed_ahead.data(), typed_ahead.size()) !=
                                    static_cast<ssize_t>(typed_ahead.size())) {
      return false;
    }
    pid_ = fork();
    // The terminal is the program's controlling one, on its standard streams.
    if (pid_ == 0 && login_tty(dup(terminal_)) != 0) _exit(127);
  } else if (pipe2(output, O_CLOEXEC) == 0) {
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int nothing = open("/dev/null", O_RDONLY);
      dup2(nothing, STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      dup2(output[1], STDERR_FILENO);
    } else {
      // With the write end still open here, the pipe would never report its end.
      close(output[1]);
      master_ = output[0];
    }
  }
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // A login shell's start: stop signals as the system sets them, none blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals and the blocked mask outlive execve, so whatever the test process had set
    // would otherwise reach the program.
    for (const int number : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
    execve(argv[0], argv.data(), envp.data());
    // _exit skips the exit handlers and stream buffers copied from the test process. 127 is the
    // status a shell gives for a command it cannot find.
    _exit(127);
  }
  return true;
}

bool TerminalRun::ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done() && Running() && Clock::now() < end) ReadSome(100ms);
  // Asked once more, because the last read may have brought what was waited for just as the limit
  // passed.
  return done();
}

std::string TerminalRun::ShownAndLeft() const {
  std::vector<pid_t> left{pid_};
  // The list grows while it is walked, so children of children are found too; an index stays valid
  // when push_back moves the elements.
  for (size_t next = 0; next < left.size(); ++next) {
    std::error_code unreadable;
    for (const auto& entry : fs::directory_iterator("/proc", unreadable)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      if (ParentOf(std::stoi(name)) == left[next]) left.push_back(std::stoi(name));
    }
  }
  std::string shown = shown_ + "\nprocesses left:";
  for (const pid_t pid : left) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/";
    const std::string stat = FirstLineOf(folder + "stat");
    const size_t end_of_name = stat.rfind(')');
    if (end_of_name == std::string::npos) continue;  // gone meanwhile
    // The three characters from the parenthesis on take in the state: "12 (sh) S 7" is cut to "12
    // (sh) S".
    shown += "\n  " + stat.substr(0, end_of_name + 3) + " in " + FirstLineOf(folder + "wchan");
  }
  return shown;
}

bool TerminalRun::ModesAsAtStart(std::string& why) const {
  termios now{};
  if (tcgetattr(terminal_, &now) != 0) {
    why = "no modes";
    return false;
  }
  const std::pair<const char*, bool> differences[] = {
      {"c_iflag", now.c_iflag != modes_at_start_.c_iflag},
      {"c_oflag", now.c_oflag != modes_at_start_.c_oflag},
      {"c_cflag", now.c_cflag != modes_at_start_.c_cflag},
      {"c_lflag", now.c_lflag != modes_at_start_.c_lflag},
      {"c_cc", std::memcmp(now.c_cc, modes_at_start_.c_cc, sizeof now.c_cc) != 0}};
  // Only the first differing field is named, but the c_lflag values are added whichever field it
  // is. When nothing differs, why is left alone.
  for (const auto& [field, differs] : differences) {
    if (differs) {
      char flags[96];
      std::snprintf(flags, sizeof flags, " (c_lflag %#o, at the start %#o)",
                    static_cast<unsigned>(now.c_lflag),
                    static_cast<unsigned>(modes_at_start_.c_lflag));
      why = std::string(field) + " differs" + flags;
      return false;
    }
  }
  return true;
}

std::string TerminalRun::LeftForTheShell() const {
  termios modes{};
  if (tcgetattr(terminal_, &modes) != 0) return {};
  termios raw = modes;
  // In canonical mode read hands out finished lines only. Without ICANON a half-typed line is
  // readable too, and with VMIN and VTIME at 0 read returns 0 at once when the input is empty. The
  // bytes are consumed, so a second call gives only what came since.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(terminal_, TCSANOW, &raw);
  std::string left;
  char buffer[256];
  for (ssize_t got; (got = read(terminal_, buffer, sizeof buffer)) > 0;) {
    left.append(buffer, static_cast<size_t>(got));
  }
  tcsetattr(terminal_, TCSANOW, &modes);
  return left;
}

bool TerminalRun::Type(char character) { return write(master_, &character, 1) == 1; }

void TerminalRun::CloseTerminal() {
  close(master_);
  // From here on ReadSome only sleeps, and the destructor does not close the descriptor again.
  master_ = -1;
}

int TerminalRun::Wait(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  // The end is checked before the limit, so a program that has already ended gives its status even
  // with a limit of 0. The status is in waitpid's form: exit code 3 comes back as 768.
  while (Running()) {
    if (Clock::now() >= end) return -1;
    ReadSome(50ms);
  }
  // Output written just before the end may still be waiting; it is read without delay until
  // nothing more comes.
  while (ReadSome(0ms)) {
  }
  return status_;
}

bool TerminalRun::Running() {
  // A process can be reaped only once, so ended_ remembers it and later calls leave waitpid alone.
  if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

// Reads what the terminal shows within the timeout; false when nothing came. Once every program
// on the terminal has closed it, the wait is slept instead (poll reports the hang-up at once).
bool TerminalRun::ReadSome(std::chrono::milliseconds timeout) {
  if (master_ < 0) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
  pollfd ready{master_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
  shown_.append(buffer, static_cast<size_t>(got));
  return true;
}
