// Per-thread error texts and the shared login states.
#include "thread_state.h"

#include <sys/types.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "crypt_error.h"

namespace qvcrypt {
namespace {

struct LoginState {
  std::string global_key;  // never logged or shown
  std::mutex key_mutex;    // guards opened_key: the threads sharing the state use it at once
  std::shared_ptr<EVP_PKEY> opened_key;  // never logged or shown
};

thread_local std::string t_lastError;
thread_local std::shared_ptr<LoginState> t_login;

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// States by the id of the thread that made them; an entry expires with the last thread holding it.
std::map<uint32_t, std::weak_ptr<LoginState>>& Registry() {
  static std::map<uint32_t, std::weak_ptr<LoginState>> registry;
  return registry;
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::gettid()); }

}  // namespace

void SetLastError(const std::string& text) noexcept {
  try {
    t_lastError = text;
  } catch (...) {
    t_lastError.clear();
  }
}

void ClearLastError() noexcept { t_lastError.clear(); }

std::string LastError() { return t_lastError; }

void InitLoginState(const std::string& globalKey) {
  auto state = std::make_shared<LoginState>();
  state->global_key = globalKey;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end();) {
    it = it->second.expired() ? registry.erase(it) : std::next(it);
  }
  registry[CurrentThreadId()] = state;
  t_login = std::move(state);
}

void ShareLoginState(uint32_t mainThreadId) {
  std::shared_ptr<LoginState> state;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(mainThreadId);
    if (it != Registry().end()) state = it->second.lock();
  }
  if (!state) {
    throw CryptError("thread " + std::to_string(mainThreadId) + " has no crypto state to share");
  }
  t_login = std::move(state);
}

bool HasLoginState() { return t_login != nullptr; }

void SetOpenedKey(std::shared_ptr<EVP_PKEY> key) {
  if (!t_login) {
    if (!key) return;
    InitLoginState("");
  }
  std::lock_guard<std::mutex> lock(t_login->key_mutex);
  t_login->opened_key = std::move(key);
}

std::shared_ptr<EVP_PKEY> OpenedKey() {
  if (!t_login) return nullptr;
  std::lock_guard<std::mutex> lock(t_login->key_mutex);
  return t_login->opened_key;
}

}  // namespace qvcrypt
