// QVSdkMainMap: the process's directory of logged-in users, login name (LGNNAM, compared as bytes)
// to the user's session. The map shares its sessions with the threads that found them: a session
// removed by a log-out is stopped at once (its queued requests answered, the user logged out), and
// is freed when the last request that holds it has been answered.
//
// Threads: every operation takes the map's lock; Remove and RemoveAll stop sessions outside it, so
// lookups go on while a session logs out.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/types/qv_string.h"

class QVSdkMain;

class QVSdkMainMap {
 public:
  // How the thread that removes a session waits for it to end: called with the question "has it
  // ended?", it returns once the answer is yes. A window serves its events meanwhile, so that a
  // dialog another session needs can show; empty: a plain wait.
  using StopWait = std::function<void(const std::function<bool()>& ended)>;

  QVSdkMainMap() = default;
  QVSdkMainMap(const QVSdkMainMap&) = delete;
  QVSdkMainMap& operator=(const QVSdkMainMap&) = delete;
  virtual ~QVSdkMainMap();

  std::shared_ptr<QVSdkMain> Find(const QVString& login_name) const;
  bool Contains(const QVString& login_name) const;
  // Enters the session under the name; false (nothing changed) when the name is already there.
  bool Insert(const QVString& login_name, std::shared_ptr<QVSdkMain> session);
  // Stops the session of the name and forgets it; nothing when absent.
  void Remove(const QVString& login_name, const StopWait& wait = {});
  // Removes every entry, in key order, one after the other.
  void RemoveAll(const StopWait& wait = {});
  // Forgets every entry and hands the sessions over, in key order, unstopped (the program's end
  // stops them side by side).
  std::vector<std::pair<std::string, std::shared_ptr<QVSdkMain>>> TakeAll();
  // The trace text of the last session in key order; "" for an empty map.
  std::string GetTraceLog() const;
  std::vector<std::string> LoginNames() const;
  size_t Size() const;

 private:
  mutable std::mutex lock_;
  std::map<QVString, std::shared_ptr<QVSdkMain>> sessions_;
};
