/*
 * Keeps the session records and the host's public key text for the whole process. Each store is a
 * function-local static, built on first use and guarded by its own mutex, and values go in and out
 * as copies.
 */
#include "sdk/session/login_sessions.h"

namespace {

struct SessionTable {
  std::mutex lock;
  std::map<std::string, LoginSessions::Record> sessions;
};

SessionTable& Sessions() {
  static SessionTable table;
  return table;
}

// lock covers a single read or write of key, while fetchLock is held by a caller across a whole
// fetch. One std::mutex could not do both jobs: a thread fetching the key calls Get and Set
// meanwhile.
struct KeyCache {
  std::mutex lock;
  std::string key;
  std::mutex fetchLock;
};

KeyCache& Cache() {
  static KeyCache cache;
  return cache;
}

}  // namespace

void LoginSessions::Put(const std::string& loginName, const Record& record) {
  SessionTable& table = Sessions();
  std::lock_guard<std::mutex> guard(table.lock);
  table.sessions[loginName] = record;
}

std::optional<LoginSessions::Record> LoginSessions::Find(const std::string& loginName) {
  SessionTable& table = Sessions();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.sessions.find(loginName);
  if (found == table.sessions.end()) return std::nullopt;
  return found->second;
}

void LoginSessions::Clear() {
  SessionTable& table = Sessions();
  std::lock_guard<std::mutex> guard(table.lock);
  table.sessions.clear();
}

std::string ServerPublicKeyCache::Get() {
  KeyCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  return cache.key;
}

void ServerPublicKeyCache::Set(const std::string& key) {
  KeyCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.key = key;
}

std::mutex& ServerPublicKeyCache::FetchLock() { return Cache().fetchLock; }
