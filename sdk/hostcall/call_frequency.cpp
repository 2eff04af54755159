/*
 * Decides whether a call may go ahead by comparing the time since the user's last stamp of that
 * kind with a process-wide minimum. The free functions find the user by the store's login name,
 * take shared ownership of the user's stamps under the table's lock, and then check or stamp under
 * the object's own lock. The interval runs from the last stamp, so a kind that is never stamped is
 * never limited.
 */
#include "sdk/hostcall/call_frequency.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/common/common_helpers.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_user_info.h"
#include "qvplatform/process_seam.h"
#include "qvplatform/threads.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/hostcall/module_options.h"

namespace {

class PlatformFrequencyClock : public FrequencyClock {
 public:
  uint64_t Now() const override { return platform::TickCount64(); }
  void Sleep(uint64_t milliseconds) const override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

const PlatformFrequencyClock kPlatformClock;
platform::ProcessSeam<const FrequencyClock> g_clock;

// Zero at start, so until an interval is set the elapsed time always reaches it and calls pass.
std::array<std::atomic<uint32_t>, kFrequencyTypeCount> g_minimumIntervals{};

bool IsKnownType(int type) { return type >= 0 && type < kFrequencyTypeCount; }

// The store's login name; empty when the store holds none.
std::string StoredLoginName() {
  try {
    return TUserInfo().GetLoginName();
  } catch (...) {
    return std::string();
  }
}

struct FrequencyTable {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<CFrequency>> users;
};

FrequencyTable& Table() {
  // Built on first use, which the language makes safe when several threads arrive at once.
  static FrequencyTable table;
  return table;
}

}  // namespace

bool IsExemptApplication() {
  try {
    return TBaseInfo().GetAppName() == kExemptAppName;
  } catch (...) {
    return false;
  }
}

const FrequencyClock& CurrentFrequencyClock() { return g_clock.Or(kPlatformClock); }

const FrequencyClock* SetFrequencyClock(const FrequencyClock* clock) {
  return g_clock.Install(clock);
}

uint32_t GetMinimumInterval(int type) {
  return IsKnownType(type) ? g_minimumIntervals[type].load() : 0;
}

void SetMinimumInterval(int type, uint32_t milliseconds) {
  if (IsKnownType(type)) g_minimumIntervals[type].store(milliseconds);
}

CFrequency::~CFrequency() = default;

bool CFrequency::Check(int type) {
  if (!IsKnownType(type)) return true;
  const FrequencyClock& clock = CurrentFrequencyClock();
  const uint64_t minimum = GetMinimumInterval(type);
  uint64_t elapsed = 0;
  {
    // The lock covers only the reading of the stamp and ends with this block, so other threads can
    // check or stamp while this one reads the option or sleeps.
    std::lock_guard<std::mutex> guard(lock_);
    if (!stamps_[type].has_value()) return true;
    const uint64_t now = clock.Now();
    const uint64_t last = *stamps_[type];
    // An installed clock may read lower than the stamp; taking that as no time passed keeps the
    // unsigned difference from wrapping to a huge value that would let the call through.
    elapsed = now >= last ? now - last : 0;
  }
  if (elapsed >= minimum) return true;
  // The application name and the option are looked up only for a call that came too soon, which
  // spares the usual call both reads.
  if (IsExemptApplication()) return true;
  if (ReadOption(kCheckFreqSilentOption).UpperCase() == "TRUE") {
    // With a minimum of 500 and 180 elapsed, the thread sleeps 320. The difference cannot wrap,
    // because an elapsed time at or above the minimum has already returned.
    clock.Sleep(minimum - elapsed);
    return true;
  }
  return false;
}

void CFrequency::Stamp(int type) {
  if (!IsKnownType(type)) return;
  const uint64_t now = CurrentFrequencyClock().Now();
  std::lock_guard<std::mutex> guard(lock_);
  stamps_[type] = now;
}

void UserFrequencies::Add(const std::string& loginName) {
  FrequencyTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto& entry = table.users[loginName];
  // A further login under the same name keeps the existing object and its stamps, so logging in
  // again does not reset the limits.
  if (entry == nullptr) entry = std::make_shared<CFrequency>();
}

void UserFrequencies::Remove(const std::string& loginName) {
  std::shared_ptr<CFrequency> removed;  // freed after the lock is released
  FrequencyTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto it = table.users.find(loginName);
  if (it == table.users.end()) return;
  removed = std::move(it->second);
  table.users.erase(it);
}

std::shared_ptr<CFrequency> UserFrequencies::Find(const std::string& loginName) {
  FrequencyTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto it = table.users.find(loginName);
  return it == table.users.end() ? nullptr : it->second;
}

void UserFrequencies::Clear() {
  // Declared before the guard, so the entries taken out by the swap are destroyed only after the
  // lock is released.
  std::map<std::string, std::shared_ptr<CFrequency>> removed;
  FrequencyTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  removed.swap(table.users);
}

QVString CheckCallFrequency(int type) {
  const std::shared_ptr<CFrequency> frequency = UserFrequencies::Find(StoredLoginName());
  if (frequency == nullptr || frequency->Check(type)) return QVString();
  return QVString(LocalizeMessage("SDK0026", false));
}

void StampCallFrequency(int type) {
  const std::shared_ptr<CFrequency> frequency = UserFrequencies::Find(StoredLoginName());
  if (frequency != nullptr) frequency->Stamp(type);
}

int CallTypeOfCode(const QVString& code) {
  const TGlobalVar* global = g_GlobalVar;
  // While no global object is set, every code counts as a query.
  return global != nullptr && global->IsSignedCode(code) ? FREQ_OPERATE : FREQ_QUERY;
}

QVString CheckCallFrequencyByCode(const QVString& code) {
  return CheckCallFrequency(CallTypeOfCode(code));
}

void StampCallFrequencyByCode(const QVString& code) { StampCallFrequency(CallTypeOfCode(code)); }
