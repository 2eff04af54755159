// The GUI thread and the logic threads of components (internal to the layer).
//
// The GUI dispatcher exists while a GUI application runs (started by TApplication, stopped
// before the application object goes). CallOnGui runs a function on the GUI thread and waits:
// at once when called there, else queued to the GUI thread's event loop. When the dispatcher
// stops, every waiting call returns false and later calls return false at once, so no thread is
// left waiting for a GUI that is gone.
//
// A thread other than the GUI thread that made components receives their widgets' events in
// its ThreadQueue; it runs them in a modal loop or in TApplication::ProcessMessages.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vcl::internal {

// True while a GUI application runs.
bool GuiAvailable();
bool OnGuiThread();
// Runs `fn` on the GUI thread and waits for it; false (fn not run) without a GUI.
bool CallOnGui(const std::function<void()>& fn);
// Queues `fn` for the GUI thread without waiting; false without a GUI.
bool PostToGui(std::function<void()> fn);

// Called on the GUI thread after the application object is made, and before it goes.
void StartGuiDispatcher();
void StopGuiDispatcher();
// Wakes every thread waiting in its queue (a modal loop that has something new to see).
void WakeThreadQueues();

class ThreadQueue {
 public:
  void Post(std::function<void()> task);
  // Runs every queued task; when none is queued, waits up to `wait` for one first. True when a
  // task ran.
  bool RunPending(std::chrono::milliseconds wait);
  // Wakes a waiting RunPending without a task.
  void Wake();
  // The thread ends: drops what is queued and every later post (a task holds its component's
  // link, which holds this queue).
  void Close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool woken_ = false;
  bool closed_ = false;
};

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentThreadQueue();

// Runs a handler; an exception leaving it is logged and dropped, so that none unwinds through
// Qt's event loop or across the layer.
void RunGuarded(const char* what, const std::function<void()>& fn);

}  // namespace vcl::internal
