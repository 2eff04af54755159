/*
 * Carries function calls to the GUI thread, and tasks to the threads that own components.
 * GuiDispatcher queues calls on a QObject living in the GUI thread; a blocking call waits on a
 * PendingCall that either the finished function or Stop releases. The dispatcher is handed out as
 * a shared_ptr, so a caller still inside it keeps it alive while StopGuiDispatcher takes it away.
 */
#include "gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "qvplatform/log.h"

namespace vcl::internal {
namespace {

// One call waiting for the GUI thread.
struct PendingCall {
  std::mutex mutex;
  std::condition_variable finished;
  // Set both after the function has run and by Stop; `ran` tells the two apart and becomes the
  // result of Call.
  bool done = false;
  bool ran = false;
};

class GuiDispatcher {
 public:
  // The constructing thread becomes the GUI thread, and the receiver's queued calls run in its
  // event loop.
  GuiDispatcher() : receiver_(new QObject), gui_thread_(QThread::currentThread()) {}
  ~GuiDispatcher() = default;

  bool OnGuiThread() const { return QThread::currentThread() == gui_thread_; }

  bool Post(std::function<void()> fn) {
    // Held while queueing, so that Stop cannot delete the receiver between the check and
    // invokeMethod.
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    QMetaObject::invokeMethod(
        receiver_, [fn = std::move(fn)] { RunGuarded("GUI call", fn); }, Qt::QueuedConnection);
    return true;
  }

  bool Call(const std::function<void()>& fn) {
    auto pending = std::make_shared<PendingCall>();
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return false;
      pending_.push_back(pending);
      QMetaObject::invokeMethod(
          receiver_,
          [pending, fn] {
            RunGuarded("GUI call", fn);
            pending->ran = true;
            Finish(*pending);
          },
          Qt::QueuedConnection);
    }
    std::unique_lock wait_lock(pending->mutex);
    pending->finished.wait(wait_lock, [&] { return pending->done; });
    // Released before mutex_ is taken: Stop holds mutex_ while Finish locks a call's mutex, so the
    // opposite order here could deadlock.
    wait_lock.unlock();
    std::lock_guard lock(mutex_);
    std::erase(pending_, pending);
    return pending->ran;
  }

  // On the GUI thread: releases every waiting caller; later calls fail at once. The calls
  // still queued are dropped with their receiver.
  void Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    delete receiver_;
    receiver_ = nullptr;
    for (auto& pending : pending_) Finish(*pending);
  }

 private:
  static void Finish(PendingCall& pending) {
    std::lock_guard lock(pending.mutex);
    pending.done = true;
    pending.finished.notify_all();
  }

  std::mutex mutex_;
  QObject* receiver_;
  QThread* gui_thread_;
  bool stopped_ = false;
  std::vector<std::shared_ptr<PendingCall>> pending_;
};

std::mutex g_dispatcher_mutex;
std::shared_ptr<GuiDispatcher> g_dispatcher;

std::shared_ptr<GuiDispatcher> Dispatcher() {
  std::lock_guard lock(g_dispatcher_mutex);
  return g_dispatcher;
}

// Every thread queue, so that stopping the GUI wakes the threads waiting in a modal loop.
std::mutex g_queues_mutex;
// Weak, so that the list does not keep the queue of an ended thread alive.
std::vector<std::weak_ptr<ThreadQueue>> g_queues;

}  // namespace

bool GuiAvailable() { return Dispatcher() != nullptr; }

bool OnGuiThread() {
  auto dispatcher = Dispatcher();
  return dispatcher && dispatcher->OnGuiThread();
}

bool CallOnGui(const std::function<void()>& fn) {
  auto dispatcher = Dispatcher();
  if (!dispatcher) return false;
  // Queueing from the GUI thread itself would wait for an event loop that this very wait blocks.
  // The result is true even if fn threw, since RunGuarded swallows the exception.
  if (dispatcher->OnGuiThread()) {
    RunGuarded("GUI call", fn);
    return true;
  }
  return dispatcher->Call(fn);
}

bool PostToGui(std::function<void()> fn) {
  auto dispatcher = Dispatcher();
  return dispatcher && dispatcher->Post(std::move(fn));
}

void StartGuiDispatcher() {
  std::lock_guard lock(g_dispatcher_mutex);
  if (!g_dispatcher) g_dispatcher = std::make_shared<GuiDispatcher>();
}

void StopGuiDispatcher() {
  std::shared_ptr<GuiDispatcher> dispatcher;
  {
    std::lock_guard lock(g_dispatcher_mutex);
    // New callers find no dispatcher from here on, and Stop then runs without the global lock.
    dispatcher.swap(g_dispatcher);
  }
  if (dispatcher) dispatcher->Stop();
  WakeThreadQueues();
}

void WakeThreadQueues() {
  std::lock_guard lock(g_queues_mutex);
  for (auto& weak : g_queues) {
    if (auto queue = weak.lock()) queue->Wake();
  }
}

void ThreadQueue::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  tasks_.push_back(std::move(task));
  ready_.notify_all();
}

bool ThreadQueue::RunPending(std::chrono::milliseconds wait) {
  std::deque<std::function<void()>> tasks;
  {
    std::unique_lock lock(mutex_);
    // woken_ keeps a Wake that came before the wait from being lost; several wakes merge into one.
    ready_.wait_for(lock, wait, [&] { return !tasks_.empty() || woken_; });
    woken_ = false;
    tasks.swap(tasks_);
  }
  // Runs without the lock, so a task may post to this queue; what it posts waits for the next
  // RunPending.
  for (auto& task : tasks) task();
  return !tasks.empty();
}

void ThreadQueue::Close() {
  // Declared before the lock, so the dropped tasks are destroyed after the mutex is released.
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(mutex_);
  closed_ = true;
  dropped.swap(tasks_);
}

void ThreadQueue::Wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  ready_.notify_all();
}

namespace {
// Closes the thread's queue when the thread ends.
struct QueueOfThread {
  QueueOfThread() : queue(std::make_shared<ThreadQueue>()) {
    std::lock_guard lock(g_queues_mutex);
    std::erase_if(g_queues, [](const auto& weak) { return weak.expired(); });
    g_queues.push_back(queue);
  }
  // Others may still hold the queue after the thread ends, so it is closed and not merely let go.
  ~QueueOfThread() { queue->Close(); }
  std::shared_ptr<ThreadQueue> queue;
};
}  // namespace

std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
  thread_local QueueOfThread of_thread;
  return of_thread.queue;
}

void RunGuarded(const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    platform::LogError(std::string("vcl: ") + what + " failed: " + e.what());
  } catch (...) {
    platform::LogError(std::string("vcl: ") + what + " failed with an unknown exception");
  }
}

}  // namespace vcl::internal
