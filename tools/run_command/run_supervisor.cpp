#include "tools/run_command/run_supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "qvplatform/settings.h"
#include "tools/run_command/caught_signals.h"
#include "tools/run_command/demonstration.h"
#include "tools/run_command/wait_report.h"
#include "tools/run_command/write_all.h"

namespace {

using namespace std::chrono_literals;

// How long each step may take on a loaded machine: the bank's start, the manager's start of its
// service, and a login's several exchanges with the bank, each bounded by the channel's time-out.
constexpr auto kServiceStartLimit = 60s;
constexpr auto kLoginLimit = 120s;
// A manager that has not caught its stop signals this long after a stop came (it hangs before
// its first instruction) gets the signal all the same.
constexpr auto kCatchLimit = 10s;
// The rest of the manager's output after its end: a program it started may hold the pipe.
constexpr auto kOutputAfterEnd = 1s;
// The demo bank ends once the answers it is writing are out; one that has not ended by then is
// killed, so that the run's end never waits on it.
constexpr auto kBankStopLimit = 15s;
constexpr auto kBankKillLimit = 5s;
// Beyond the manager's own end bound (ManagerEndLimit), the time its process takes to go.
constexpr auto kEndMargin = 15s;
// A wait for the manager's end this long is said: its users' logouts may take a while.
constexpr auto kSayEndWaitAfter = 5s;
// A killed manager is gone at once; the run does not wait longer for its reaping.
constexpr auto kKillLimit = 5s;
// At the run's end, a terminal that has taken nothing of what waits for this long gets no more.
constexpr auto kTerminalStall = 10s;
constexpr char kManager[] = "QVSdkManager";

bool Contains(const std::vector<std::string>& arguments, const char* argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

int Seconds(std::chrono::steady_clock::duration limit) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
}

// The manager's end bound as the manager reckons it: two exchanges with the bank, each within the
// channel's time-out (ChannelPostTimeoutMs), and the grace ManagerEndGraceMs after them; the
// manager's own defaults where a setting is missing. Then the margin.
std::chrono::steady_clock::duration ManagerEndLimit() {
  int64_t channel_ms = 0;
  int64_t grace_ms = 0;
  if (!platform::ReadSettingInt("ChannelPostTimeoutMs", &channel_ms) || channel_ms <= 0) {
    channel_ms = 60'000;
  }
  if (!platform::ReadSettingInt("ManagerEndGraceMs", &grace_ms) || grace_ms < 0) grace_ms = 5'000;
  return std::chrono::milliseconds(2 * channel_ms + grace_ms) + kEndMargin;
}

}  // namespace

RunSupervisor::RunSupervisor(RunOptions options, RunSignals& signals)
    : options_(std::move(options)), signals_(signals) {}

RunSupervisor::~RunSupervisor() {
  Clock::time_point last_taken = Clock::now();
  while (terminal_.waiting() && Clock::now() - last_taken < kTerminalStall) {
    pollfd watched[2] = {{signals_.fd(), POLLIN, 0}, {terminal_.waiting_fd(), POLLOUT, 0}};
    poll(watched, 2, 100);
    const std::vector<int> arrived = signals_.Take();
    if (std::any_of(arrived.begin(), arrived.end(), IsStopSignal)) return;
    if (terminal_.WriteSome()) last_taken = Clock::now();
  }
}

void RunSupervisor::Say(const std::string& line) { terminal_.Say(STDOUT_FILENO, line + "\n"); }
void RunSupervisor::SayError(const std::string& line) { terminal_.Say(STDERR_FILENO, line + "\n"); }

int RunSupervisor::Run() {
  ChooseManagerArguments();
  // Every run that leads its job on its own terminal holds it from its first moment, a login
  // asked or not: nothing typed (a password typed early included) is echoed or left for the
  // shell. Elsewhere (another session's terminal, a job a script leads) the terminal stays its
  // jobs', and the run does as with an input elsewhere.
  if (TerminalHold::CanHold(STDIN_FILENO)) {
    hold_.emplace(STDIN_FILENO);
    hold_->Take();
    // The shell that waits for the run ends: the loop looks at once whether the terminal is
    // still the run's.
    signals_.WatchParentsEnd();
  }
  if (!options_.demo_bank.empty()) {
    const DemoStep started = StartDemoBank(*this, options_, bank_);
    if (started == DemoStep::kFailed) return Failed();
    if (started == DemoStep::kDone) bank_state_ = BankState::kServing;
  }
  if (Stopping()) return Finish(StoppedStatus());
  errors_before_ = SystemLogErrorLines(options_.install_dir).size();
  if (!StartManager()) return Failed();

  if (service_asked_) {
    const Outcome outcome =
        WaitFor([&] { return output_.service_start() != ServiceStart::kUnknown; }, manager_,
                kServiceStartLimit);
    if (outcome != Outcome::kDone) {
      return WaitFailed(outcome, manager_,
                        {"the start of its request service", "start of its request service"},
                        kServiceStartLimit);
    }
    if (output_.service_start() == ServiceStart::kFailed) {
      // The manager's line before says why (its box may still be on the screen): the service,
      // the login and the curl line cannot come, so the run stops.
      SayError("The run stops: QVSdkManager could not start its request service on port " +
               std::to_string(options_.port) + ":");
      SayError("  " + output_.service_failure_reason());
      return Failed();
    }
  }
  bool logged_in = false;
  if (login_.kind == LoginRoad::Kind::kDemo) {
    const Outcome outcome = WaitFor([&] { return output_.login_said(); }, manager_, kLoginLimit);
    if (outcome != Outcome::kDone) {
      const std::string login = std::string("outcome of the demo user's login (") + kDemoUser + ")";
      return WaitFailed(outcome, manager_, {"the " + login, login}, kLoginLimit);
    }
    logged_in = output_.login_succeeded();
  }
  if (service_asked_) {
    const bool login_asked =
        login_.kind == LoginRoad::Kind::kTyped || login_.kind == LoginRoad::Kind::kInput;
    for (const std::string& line : ExampleRequestLines(options_, logged_in, login_asked)) Say(line);
    if (options_.demo_check) return EndOfStep(CheckDemo(*this, options_, errors_before_));
  }
  if (login_.kind == LoginRoad::Kind::kTyped) return AwaitTypedLogin();
  if (login_.kind == LoginRoad::Kind::kNotAsked) Say(login_.why);
  return AwaitManagersEnd();
}

int RunSupervisor::AwaitManagersEnd() {
  WaitFor([] { return false; }, manager_, std::nullopt);
  if (!Stopping() && manager_.status()) {
    // Its window closed, or it failed: the run ends as it did, and says so.
    const int status = *manager_.status();
    if (status == 0) {
      Say("QVSdkManager ended.");
    } else {
      SayError("QVSdkManager ended with status " + std::to_string(status) + ".");
    }
  }
  return Finish(manager_.status().value_or(1));
}

void RunSupervisor::ChooseManagerArguments() {
  manager_arguments_ = options_.manager_arguments;
  const bool demo = manager_arguments_.empty() && !options_.demo_bank.empty();
  if (manager_arguments_.empty()) {
    manager_arguments_ = {"--start-service", "--listen", "127.0.0.1"};
    // The demo user's credentials go to the manager's input, a pipe: they never rest in a file,
    // which a killed run would leave behind.
    if (demo) manager_arguments_.push_back("--login");
  }
  service_asked_ = Contains(manager_arguments_, "--start-service");
  // A login the operator types on this terminal: the run asks for it once the start's lines are
  // out, and hands it to the manager through a pipe. Where none can be asked, the manager is not
  // asked to read one: it would take an input it cannot read, or an empty one, for a login given
  // up or refused.
  login_ =
      ChooseLoginRoad(manager_arguments_, demo, STDIN_FILENO, TerminalEncoding::FromEnvironment());
  if (login_.kind == LoginRoad::Kind::kNotAsked) std::erase(manager_arguments_, "--login");
  if (demo) output_ = ManagerOutput(kDemoUser);
}

bool RunSupervisor::StartManager() {
  const std::vector<std::string>& arguments = manager_arguments_;

  int output_pipe[2];
  if (pipe2(output_pipe, O_CLOEXEC) != 0) {
    SayError("The run stops: no pipe for the manager's output");
    return false;
  }
  manager_output_fd_.Reset(output_pipe[0]);
  platform::UniqueFd output_end(output_pipe[1]);
  fcntl(manager_output_fd_.get(), F_SETFL, O_NONBLOCK);

  platform::UniqueFd input_end;
  if (login_.kind == LoginRoad::Kind::kTyped || login_.kind == LoginRoad::Kind::kDemo) {
    int login_pipe[2];
    if (pipe2(login_pipe, O_CLOEXEC) != 0) {
      SayError("The run stops: no pipe for the login");
      return false;
    }
    input_end.Reset(login_pipe[0]);
    login_input_.Reset(login_pipe[1]);
    // The demo's two lines fit the pipe at once; its input then stays open until the manager
    // ended, as a typed login's does.
    if (login_.kind == LoginRoad::Kind::kDemo && !WriteAll(login_input_.get(), kDemoCredentials)) {
      SayError("The run stops: the demo user's credentials could not be handed over");
      return false;
    }
  } else if (isatty(STDIN_FILENO) || !UnreadableInput(STDIN_FILENO).empty()) {
    // The terminal stays the run's: the manager, in a process group of its own, must not read it.
    // An input that cannot be read (nohup's, a folder) is none.
    input_end.Reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
  }

  ChildStart start;
  start.arguments = {options_.install_dir + "Bin/QVSdkManager"};
  start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
  start.group = ChildGroup::kOwn;
  start.input = input_end.get();
  start.output = output_end.get();
  start.error = output_end.get();
  start.parent_death_signal = signals_.ChildStopSignal();
  start.kept_ignored = signals_.ignored_at_start();
  std::string error;
  manager_ = WatchedChild(StartChild(start, error));
  if (!manager_.started()) {
    SayError("QVSdkManager did not start: " + error);
    return false;
  }
  return true;
}

int RunSupervisor::EndOfStep(DemoStep step) {
  if (step == DemoStep::kStopped) return Finish(StoppedStatus());
  return step == DemoStep::kFailed ? Failed() : Finish(0);
}


int RunSupervisor::AwaitTypedLogin() {
  // The prompt and its echo go to the terminal the keys are read from, whatever the run's output
  // and standard error are.
  typed_login_ = std::make_unique<TypedLogin>(
      hold_->keys(), TerminalEncoding::FromEnvironment(),
      [this](const std::string& text) { terminal_.Say(hold_->fd(), text); });
  // Asked once the run holds its terminal: at once in the foreground, else once brought there.
  SchedulePrompt();
  // The prompt ends with the manager or with a stop; the run then ends as the manager did.
  return AwaitManagersEnd();
}

RunLoop::Outcome RunSupervisor::WaitFor(const std::function<bool()>& done,
                                              const WatchedChild& child,
                                              std::optional<Clock::duration> limit) {
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  for (;;) {
    if (done()) return Outcome::kDone;
    if (Stopping()) return Outcome::kStopped;
    if (!child.running()) return Outcome::kEnded;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return Outcome::kTimedOut;
    Pump(std::min<std::chrono::milliseconds>(
        100ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + 1ms));
  }
}

int RunSupervisor::WaitFailed(Outcome outcome, const WatchedChild& child, const Awaited& what,
                              Clock::duration limit) {
  if (outcome == Outcome::kStopped) return Finish(StoppedStatus());
  SayWaitFailed(outcome, child, what, limit);
  return Failed();
}

void RunSupervisor::Turn() { Pump(0ms); }

void RunSupervisor::StopManager() {
  AskManagerToStop();
  AwaitStoppedManager();
}

void RunSupervisor::SayWaitFailed(Outcome outcome, const WatchedChild& child, const Awaited& what,
                                  Clock::duration limit) {
  const std::string program = &child == &bank_.child ? kDemoBank : kManager;
  if (outcome == Outcome::kEnded) {
    SayError(program + " ended before " + what.ended_before + ", with status " +
             std::to_string(child.status().value_or(1)) + ".");
  } else {
    SayError(program + " did not get ready: no " + what.missing + " within " +
             std::to_string(Seconds(limit)) + " s");
  }
  // The loop goes on while the report gathers the manager's stacks; a stop ends them.
  terminal_.Say(STDERR_FILENO, ReportWhy(output_, options_.install_dir,
                                         manager_.running() ? manager_.pid() : -1, [&] {
                                           Pump(0ms);
                                           return stop_signal_ != 0;
                                         }));
}

void RunSupervisor::Pump(std::chrono::milliseconds timeout) {
  pollfd watched[4];
  nfds_t count = 0;
  watched[count++] = {signals_.fd(), POLLIN, 0};
  const nfds_t output_slot = manager_output_fd_.valid() ? count : 4;
  if (manager_output_fd_.valid()) watched[count++] = {manager_output_fd_.get(), POLLIN, 0};
  // A held terminal is read as the keys come: the prompt's, or discarded.
  const bool holding = hold_ && hold_->held();
  const nfds_t typing_slot = holding ? count : 4;
  if (holding) watched[count++] = {hold_->fd(), POLLIN, 0};
  // Output the terminal has not taken yet goes out once it takes some.
  if (terminal_.waiting()) watched[count++] = {terminal_.waiting_fd(), POLLOUT, 0};
  // A stop waiting for the manager to catch it is looked at often.
  if (pending_pass_ != 0) timeout = std::min<std::chrono::milliseconds>(timeout, 10ms);
  // The prompt's schedule (the rest of a key's escape sequence, the prompt shown again once the
  // manager's output is quiet) wakes the loop in time.
  if (const std::optional<Clock::time_point> wake =
          typed_login_ ? typed_login_->wake_time() : std::nullopt) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*wake - Clock::now());
    timeout = std::clamp<std::chrono::milliseconds>(left + 1ms, 0ms, timeout);
  }
  poll(watched, count, static_cast<int>(timeout.count()));

  const std::vector<int> arrived = signals_.Take();
  // First of all: a run that is no longer the terminal's foreground job (its shell took the
  // terminal back) reads nothing and shows nothing there; the terminal is given back.
  if (hold_ && hold_->LeftForeground()) WithdrawPrompt();
  terminal_.WriteSome();
  for (const int signal_number : arrived) {
    if (IsStopSignal(signal_number)) OnStopSignal(signal_number);
    if (signal_number == SIGTSTP) Suspend();
    if (signal_number == SIGQUIT) Quit();
    if (signal_number == SIGCONT) Continued();
  }
  // A SIGCHLD may stand for several ends: both children are looked at every turn.
  manager_.Reap();
  bank_.child.Reap();
  WatchBank();
  if (output_slot < count && watched[output_slot].revents != 0) CopyManagerOutput();
  if (typing_slot < count && watched[typing_slot].revents != 0) {
    TakeTyped((watched[typing_slot].revents & (POLLHUP | POLLERR)) != 0);
  }
  // A run brought to the foreground (it started in the background, or was continued after
  // Ctrl-Z) takes its terminal.
  if (hold_ && !hold_->held()) hold_->Take();
  SchedulePrompt();
  PassStopWhenCaught();
}

void RunSupervisor::SchedulePrompt() {
  if (!typed_login_) return;
  if (!manager_.running() || output_.end_said() || (hold_ && hold_->gone())) {
    typed_login_->Cancel();
  } else if (std::optional<LoginOutcome> refused =
                 typed_login_->Schedule(hold_ && hold_->held(), Clock::now())) {
    TakeLogin(*refused);
  }
}

void RunSupervisor::WithdrawPrompt() {
  if (!typed_login_) return;
  // Nothing more is written there, not even the end of the prompt's line.
  typed_login_->Interrupt(false);
  terminal_.Withdraw(hold_->fd());
}

void RunSupervisor::TakeTyped(bool hung_up) {
  std::string keys = hold_->Read(hung_up);
  if (typed_login_ && typed_login_->asking()) {
    if (std::optional<LoginOutcome> outcome = typed_login_->OnTyped(keys, Clock::now())) {
      TakeLogin(*outcome);
    }
  }
  // Keys typed while no prompt asks are discarded.
  explicit_bzero(keys.data(), keys.size());
}

void RunSupervisor::TakeLogin(LoginOutcome& outcome) {
  // Both lines, or nothing when the prompt was given up or refused: either way the manager's
  // input ends.
  using Kind = LoginOutcome::Kind;
  if (outcome.kind == Kind::kLines && login_input_.valid()) {
    WriteAll(login_input_.get(), outcome.text);
  } else if (outcome.kind == Kind::kRefused) {
    SayError("No login is asked here: " + outcome.text + ".");
  } else if (outcome.kind != Kind::kLines) {
    Say(std::string("The login was given up (Ctrl-D at the ") +
        (outcome.kind == Kind::kGivenUpAtName ? "login name" : "password") +
        "): QVSdkManager goes on with no user logged in (Ctrl-C stops it).");
  }
  explicit_bzero(outcome.text.data(), outcome.text.size());
  EndLoginInput();
}

void RunSupervisor::Suspend() {
  // The shell gets its terminal back as it gave it; the prompt asks again once the run is
  // continued and holds the terminal again.
  if (typed_login_) typed_login_->Interrupt();
  terminal_.WriteSome();
  if (hold_) {
    hold_->GiveBack();
    terminal_.Withdraw(hold_->fd());
  }
  suspended_ = true;
  signals_.StopAsAsked();
}

void RunSupervisor::Continued() {
  // The continue of the run's own stop: Suspend gave the terminal back, and the loop takes it
  // again.
  if (std::exchange(suspended_, false)) return;
  // After a stop from outside (SIGSTOP) the shell had the terminal: in the foreground its modes
  // are the hold's again, and the prompt asks its line again below what the shell said; in the
  // background the terminal is given back and nothing is shown there.
  if (!hold_) return;
  hold_->Continued();
  if (hold_->held()) {
    if (typed_login_) typed_login_->Interrupt();
  } else {
    WithdrawPrompt();
  }
}

void RunSupervisor::Quit() {
  // The lines typed so far are wiped before the signal ends the process.
  if (typed_login_) typed_login_->Cancel();
  terminal_.WriteSome();
  if (hold_) hold_->GiveBack();
  signals_.QuitAsAsked();
}

void RunSupervisor::OnStopSignal(int signal_number) {
  if (stop_signal_ == 0) stop_signal_ = signal_number;
  // A login the run was asking for will not come. The manager's input stays open until it ended:
  // an input that closed before its stop came would read to it as a refused login.
  if (typed_login_) typed_login_->Cancel();
  if (manager_.running() && pending_pass_ == 0) PassOnWhenCaught(signal_number);
}

void RunSupervisor::PassOnWhenCaught(int signal_number) {
  pending_pass_ = signal_number;
  pending_since_ = Clock::now();
}

void RunSupervisor::AskManagerToStop() {
  manager_asked_to_stop_ = true;
  PassOnWhenCaught(signals_.ChildStopSignal());
}

void RunSupervisor::PassStopWhenCaught() {
  if (pending_pass_ == 0) return;
  if (!manager_.running()) {
    pending_pass_ = 0;
    return;
  }
  if (ProcessCatches(manager_.pid(), pending_pass_) ||
      Clock::now() - pending_since_ > kCatchLimit) {
    manager_.Signal(pending_pass_);
    manager_stopped_ = true;
    pending_pass_ = 0;
  }
}

void RunSupervisor::CopyManagerOutput() {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(manager_output_fd_.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      // Every writer has gone.
      manager_output_fd_.Reset();
      ShowUnfinishedLine();
      return;
    }
    const std::vector<std::string> lines =
        output_.Feed(std::string_view(buffer, static_cast<size_t>(got)));
    if (!lines.empty() && typed_login_) typed_login_->OutputCame(Clock::now());
    // Never waiting for the terminal: lines it cannot take are dropped beyond a bound.
    for (const std::string& line : lines) terminal_.Copy(STDOUT_FILENO, line);
  }
}

void RunSupervisor::ShowUnfinishedLine() {
  const std::string rest = output_.TakeUnfinishedLine();
  if (!rest.empty()) terminal_.Copy(STDOUT_FILENO, rest + "\n");
}

void RunSupervisor::EndLoginInput() { login_input_.Reset(); }

int RunSupervisor::Failed() {
  failed_ = true;
  return Finish(1);
}

int RunSupervisor::Finish(int status) {
  // Once: a failed step that finished the run hands its status up through the road.
  if (finished_) return *finished_;
  if (typed_login_) typed_login_->Cancel();
  if (manager_.running()) {
    // A run that stops by itself (a failed start or wait, the bank's end) asks the manager to
    // end.
    if (stop_signal_ == 0 && !manager_asked_to_stop_) AskManagerToStop();
    AwaitStoppedManager();
  }
  EndLoginInput();
  // After a stop the run ends as the manager did; a failure that came first stays a failure.
  if (stop_signal_ != 0 && !failed_) {
    status = manager_.started() ? manager_.status().value_or(1) : 128 + stop_signal_;
  }
  if (bank_state_ == BankState::kLost) status = 1;
  const Clock::time_point output_deadline = Clock::now() + kOutputAfterEnd;
  while (manager_output_fd_.valid() && Clock::now() < output_deadline) Pump(50ms);
  if (manager_output_fd_.valid()) {
    CopyManagerOutput();
    ShowUnfinishedLine();
  }
  const bool bank_stopped = bank_.child.running();
  if (bank_stopped) StopDemoBank();
  // What the run itself stopped: a manager that ended by itself, or a bank that did, is said
  // where it ended.
  if (manager_stopped_ && bank_stopped) {
    Say("Stopped the manager and the demo bank.");
  } else if (bank_stopped) {
    Say("Stopped the demo bank.");
  } else if (manager_stopped_ && bank_.child.started()) {
    Say("Stopped the manager.");
  }
  // The last child has gone: what was typed meanwhile is discarded and the terminal's modes
  // come back, for good.
  hold_.reset();
  finished_ = status;
  return status;
}

void RunSupervisor::AwaitStoppedManager() {
  // The manager's end has its own bound (its users' logouts); a further stop signal meanwhile
  // ends it at once. A manager that outlasts its bound (it hangs, or was stopped) is killed,
  // with its process group, so that the run's end never waits on it.
  const Clock::duration limit = ManagerEndLimit();
  const Clock::time_point begun = Clock::now();
  bool said = false;
  while (manager_.running() && Clock::now() - begun < limit) {
    if (!said && Clock::now() - begun >= kSayEndWaitAfter) {
      Say("Waiting for QVSdkManager to end (its users are logged out), at most " +
          std::to_string(Seconds(limit - (Clock::now() - begun))) + " s more.");
      said = true;
    }
    Pump(100ms);
  }
  if (!manager_.running()) return;
  SayError("QVSdkManager did not end within " + std::to_string(Seconds(limit)) +
           " s of its stop: the run kills it.");
  kill(-manager_.pid(), SIGKILL);
  manager_stopped_ = true;
  const Clock::time_point deadline = Clock::now() + kKillLimit;
  while (manager_.running() && Clock::now() < deadline) Pump(100ms);
}

void RunSupervisor::WatchBank() {
  if (bank_state_ != BankState::kServing || bank_.child.running()) return;
  // The manager's logins and requests go to the demo bank: without it the demo has nothing to
  // show, and the run stops, saying why at once.
  bank_state_ = BankState::kLost;
  SayError(std::string(kDemoBank) + " ended with status " +
           std::to_string(bank_.child.status().value_or(1)) +
           " while the run went on: the run stops, since the manager has no bank to talk to.");
  if (typed_login_) typed_login_->Cancel();
  if (manager_.running() && stop_signal_ == 0 && !manager_asked_to_stop_) AskManagerToStop();
}

bool RunSupervisor::Stopping() const {
  return stop_signal_ != 0 || bank_state_ == BankState::kLost;
}

int RunSupervisor::StoppedStatus() const {
  return bank_state_ == BankState::kLost ? 1 : 128 + stop_signal_;
}

void RunSupervisor::StopDemoBank() {
  bank_state_ = BankState::kStopping;
  bank_.child.Signal(SIGTERM);
  const auto ended = [&] { return !bank_.child.running(); };
  // A stop signal now changes nothing: the manager has ended.
  const auto wait = [&](Clock::duration limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!ended() && Clock::now() < deadline) Pump(100ms);
  };
  wait(kBankStopLimit);
  if (!ended()) {
    bank_.child.Signal(SIGKILL);
    wait(kBankKillLimit);
  }
}
