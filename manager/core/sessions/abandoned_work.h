// The bound of the program's end, and the work it could not wait for.
//
// The end tells every session to stop and waits for them to log their users out. A logout is one
// exchange with the bank, and a session may be inside another one when it is told: each has the
// channel's time-out (ChannelPostTimeoutMs). EndWaitBound gives both, and the setting
// ManagerEndGraceMs after them; what has not ended then is abandoned.
//
// Abandoned work (a session thread, a command's thread, a file transfer still inside an exchange)
// cannot be joined and must not be destroyed while its thread runs: it is kept here for good,
// and a program that still has some of it running at its exit ends the process without running
// the destructors and unloading the modules under that thread (AbandonedWorkRunning).
//
// Threads: any thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

// The end's bound: twice the channel's time-out and ManagerEndGraceMs.
std::chrono::milliseconds EndWaitBound();

// Keeps `work` alive for the rest of the process; `running` tells whether its thread still runs.
void AbandonWork(std::shared_ptr<void> work, std::function<bool()> running);

// Whether abandoned work still runs.
bool AbandonedWorkRunning();
