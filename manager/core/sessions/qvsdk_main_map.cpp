/*
 * Keeps the live sessions in an ordered map behind one mutex that is not recursive. Lookups copy
 * shared pointers out under the lock, and calls into a session are made after it is released, so a
 * slow session holds up no other user's lookup. Removal goes through Remove, which RemoveAll and
 * the destructor repeat until the map is empty; TakeAll empties it without stopping anything.
 */
#include "manager/core/sessions/qvsdk_main_map.h"

#include "manager/core/sessions/qvsdk_main.h"

QVSdkMainMap::~QVSdkMainMap() { RemoveAll(); }

std::shared_ptr<QVSdkMain> QVSdkMainMap::Find(const QVString& login_name) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = sessions_.find(login_name);
  return it != sessions_.end() ? it->second : nullptr;
}

bool QVSdkMainMap::Contains(const QVString& login_name) const {
  // Find takes the lock itself; taking it here too would deadlock.
  return Find(login_name) != nullptr;
}

bool QVSdkMainMap::Insert(const QVString& login_name, std::shared_ptr<QVSdkMain> session) {
  if (session == nullptr) {
    return false;
  }
  std::lock_guard<std::mutex> guard(lock_);
  // For a name already present, emplace leaves the old entry as it is and returns false in second.
  return sessions_.emplace(login_name, std::move(session)).second;
}

void QVSdkMainMap::Remove(const QVString& login_name, const StopWait& wait) {
  std::shared_ptr<QVSdkMain> session;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = sessions_.find(login_name);
    if (it == sessions_.end()) {
      return;
    }
    // Moving the pointer out first keeps erase from destroying the session under the lock. Of two
    // threads removing the same name, only one finds the entry and stops the session.
    session = std::move(it->second);
    sessions_.erase(it);
  }
  if (session != nullptr) {
    if (wait) {
      // The stop is requested before the wait, so that Ended() has a reason to become true. The
      // predicate refers to the local session and must not be kept after wait returns.
      session->RequestStop();
      wait([&session] { return session->Ended(); });
    }
    session->Stop();
  }
}

void QVSdkMainMap::RemoveAll(const StopWait& wait) {
  for (;;) {
    QVString first;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (sessions_.empty()) {
        return;
      }
      // The key is copied, since Remove erases the entry that owns it. With A and B in the map,
      // the passes remove A, then B, and the third returns; a session inserted meanwhile is
      // removed too.
      first = sessions_.begin()->first;
    }
    Remove(first, wait);
  }
}

std::vector<std::pair<std::string, std::shared_ptr<QVSdkMain>>> QVSdkMainMap::TakeAll() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::pair<std::string, std::shared_ptr<QVSdkMain>>> taken;
  // The moved-from null pointers stay in the map only until clear(), under the same lock, so Find
  // cannot meet them.
  for (auto& entry : sessions_) taken.emplace_back(entry.first, std::move(entry.second));
  sessions_.clear();
  return taken;
}

std::string QVSdkMainMap::GetTraceLog() const {
  std::vector<std::shared_ptr<QVSdkMain>> sessions;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& entry : sessions_) {
      sessions.push_back(entry.second);
    }
  }
  std::string text;
  for (const auto& session : sessions) {
    text = session->GetTraceLog();
  }
  return text;
}

std::vector<std::string> QVSdkMainMap::LoginNames() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> names;
  for (const auto& entry : sessions_) {
    names.push_back(entry.first);
  }
  return names;
}

size_t QVSdkMainMap::Size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sessions_.size();
}
