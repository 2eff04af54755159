// The run: the demo bank, then the manager with its output copied to the terminal, the waits for
// its start and its login, the typed login, the demo's check, and the end. The demonstration's
// steps (demonstration.h, on this run's loop through run_loop.h), where the login comes from
// (login_road.h), how it is typed and when it is asked (typed_login.h) and the terminal's hold
// (terminal_hold.h) are their own units': this one supervises. One loop looks at
// everything at once (stop signals, the children's ends, the manager's output, the operator's
// typing), so that a stop at any moment ends the run:
//
//   stop signal ──> passed on to the manager once (when it catches it), the prompt ends
//              ──> the manager's end (its users logged out) ──> the demo bank's stop ──> exit
//
// A further stop signal during the end is passed on as the operator's second, which the manager
// takes as "end at once"; a manager that has not ended within its own end bound and a margin is
// killed, with a word. A demo bank that ends while it serves stops the run the same way, said at
// once. The run ends with the manager's status after a stop (0 after its clean end), with the
// signal's (128 + its number) when it came before the manager started, and with 1 after a
// failure or the bank's end, which it always says (a failure stays one whatever stop comes while
// the run ends). The run keeps no file: the demo's credentials go to the manager through its
// input, a pipe the run closes once the manager ended. A run that leads its job on its own
// terminal holds it (terminal_hold.h) from its first moment until its last child has gone,
// whether it asks for a login there or not; Ctrl-Z gives it back before the run stops, and a
// prompt asks again once continued.
//
// Threads: the program's one thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvplatform/unique_fd.h"
#include "tools/run_command/demonstration.h"
#include "tools/run_command/login_road.h"
#include "tools/run_command/manager_output.h"
#include "tools/run_command/run_loop.h"
#include "tools/run_command/run_options.h"
#include "tools/run_command/run_signals.h"
#include "tools/run_command/supervised_child.h"
#include "tools/run_command/terminal_hold.h"
#include "tools/run_command/terminal_output.h"
#include "tools/run_command/typed_login.h"

class RunSupervisor : private RunLoop {
 public:
  RunSupervisor(RunOptions options, RunSignals& signals);
  // What the terminal has not taken yet goes out first, while it takes some within
  // kTerminalStall and no stop signal comes.
  ~RunSupervisor();
  RunSupervisor(const RunSupervisor&) = delete;
  RunSupervisor& operator=(const RunSupervisor&) = delete;

  // The whole run; its exit status.
  int Run();

 private:

  // The manager's arguments and what they ask of the run (a service, a login).
  void ChooseManagerArguments();
  bool StartManager();
  // The status a step of the demonstration ends the run with, once it ended it.
  int EndOfStep(DemoStep step);
  int AwaitTypedLogin();
  // Waits for the manager's end, saying it when it came by itself; the status to end with.
  int AwaitManagersEnd();

  // The run's loop, as its steps use it (run_loop.h).
  Outcome WaitFor(const std::function<bool()>& done, const WatchedChild& child,
                  std::optional<Clock::duration> limit) override;
  void Turn() override;
  void SayWaitFailed(Outcome outcome, const WatchedChild& child, const Awaited& what,
                     Clock::duration limit) override;
  bool Stopping() const override;
  void Say(const std::string& line) override;
  void SayError(const std::string& line) override;
  const WatchedChild& manager() const override { return manager_; }
  void StopManager() override;
  const std::vector<int>& ignored_signals() const override {
    return signals_.ignored_at_start();
  }

  // A failed wait said (SayWaitFailed); the status to end with, 1 unless a stop came.
  int WaitFailed(Outcome outcome, const WatchedChild& child, const Awaited& what,
                 Clock::duration limit);
  // One turn of the loop, waiting at most timeout for something to happen.
  void Pump(std::chrono::milliseconds timeout);
  void OnStopSignal(int signal_number);
  // The signal goes to the manager once it catches it (PassStopWhenCaught).
  void PassOnWhenCaught(int signal_number);
  // The run itself asks the manager to end (a failed start or wait, the demo's check).
  void AskManagerToStop();
  void PassStopWhenCaught();
  void CopyManagerOutput();
  // Shows the rest of a last line the manager did not end.
  void ShowUnfinishedLine();
  void EndLoginInput();
  // The end of every road: the manager stopped and waited for, the rest of its output, the demo
  // bank stopped; the status the run ends with.
  int Finish(int status);
  // The end of a road that failed: its status stays 1 whatever stop comes meanwhile.
  int Failed();
  // The terminal's keys that came: the prompt's, else discarded.
  void TakeTyped(bool hung_up);
  // The prompt's schedule: asked once the terminal is held, shown again after the manager's
  // output, ended with the manager or the terminal.
  void SchedulePrompt();
  // The terminal is no longer the run's: the line being typed is dropped and nothing more of the
  // prompt is shown there.
  void WithdrawPrompt();
  // Hands the prompt's outcome on (the lines to the manager, or the words of a prompt given up
  // or refused) and ends the manager's input; the lines are wiped.
  void TakeLogin(LoginOutcome& outcome);
  // Ctrl-Z: the terminal given back as it was, the run stopped until continued.
  void Suspend();
  // Ctrl-\: the typed lines wiped, the terminal given back, the run ended as the signal does by
  // default (no core file: the process is not dumpable, main.cpp).
  [[noreturn]] void Quit();
  // SIGCONT: after a stop the run did not ask for, the terminal is held again.
  void Continued();
  // Waits for the manager asked to stop, within its end bound and a margin; then kills it.
  void AwaitStoppedManager();
  void StopDemoBank();
  // Says a demo bank that ended while it served, and stops the run.
  void WatchBank();
  // The status of a run that ends so before the manager's own end decides it.
  int StoppedStatus() const;


  RunOptions options_;
  RunSignals& signals_;
  // Every line the run writes to its terminal goes through it, the manager's copied ones too.
  TerminalOutput terminal_{"QVSdkManager"};

  DemoBank bank_;
  WatchedChild manager_;
  platform::UniqueFd manager_output_fd_;
  // The writing end of the manager's input, for a typed login or the demo's; closed once the
  // manager ended.
  platform::UniqueFd login_input_;
  ManagerOutput output_;
  std::unique_ptr<TypedLogin> typed_login_;
  // The terminal, held while the run goes on (when it is one).
  std::optional<TerminalHold> hold_;
  std::vector<std::string> manager_arguments_;

  LoginRoad login_;
  bool service_asked_ = false;
  size_t errors_before_ = 0;

  int stop_signal_ = 0;   // the first stop signal, 0 while none came
  int pending_pass_ = 0;  // a stop to pass on once the manager catches it
  Clock::time_point pending_since_;
  bool manager_asked_to_stop_ = false;
  bool manager_stopped_ = false;  // the run sent it a stop (or killed it)
  // The demo bank's: kLost once it ended by itself while it served.
  enum class BankState { kNotServing, kServing, kStopping, kLost };
  BankState bank_state_ = BankState::kNotServing;
  bool failed_ = false;          // the road failed: the run ends with 1
  bool suspended_ = false;       // the run stopped itself (Ctrl-Z): its continue is expected
  std::optional<int> finished_;  // the status, once Finish ran
};
