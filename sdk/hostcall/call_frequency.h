// Call-frequency limits: a logged-in bank user may not send host calls of one kind sooner after
// the last one of that kind than the configured minimum interval. A call that comes too soon is
// refused with the text of message SDK0026, or, when the option CheckFreqSlient is "TRUE" (any
// letter case), held back on the calling thread until the interval has passed. A module started
// with the application name "QuayView" (exactly) is never refused or held back.
//
// Callers check before a host call and stamp after it; a check alone never records a call.
//
// State: the three minimum intervals are process-wide (replaced by LoadFrequencyConfig at every
// login); UserFrequencies maps each logged-in user's login name to the user's CFrequency. A
// CFrequency starts "never stamped" for every kind, so the first call of each kind always passes.
// Times come from the platform's 64-bit millisecond tick, which neither wraps nor goes back.
//
// Threads: every operation may run on any thread. The intervals are atomic; UserFrequencies is
// guarded and hands out shared ownership, so a Logout on one thread never frees a CFrequency
// that a request on another thread is using; a CFrequency guards its stamps. No lock is held
// while a held-back call sleeps.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/types/qv_string.h"
#include "qvplatform/application_names.h"

// Call types.
inline constexpr int FREQ_QUERY = 0;
inline constexpr int FREQ_OPERATE = 1;
inline constexpr int FREQ_NOTIFY = 2;
inline constexpr int kFrequencyTypeCount = 3;

// The option that holds a refused call back instead of refusing it.
inline constexpr char kCheckFreqSilentOption[] = "CheckFreqSlient";
// The application name that is never limited.
inline constexpr std::string_view kExemptAppName = platform::kDesktopApplicationName;

// Whether the store's application name (SYS:BASE:APPNAM) is exactly kExemptAppName; false when
// the store holds none.
bool IsExemptApplication();

// The time source of the limits: milliseconds of a monotonic clock, and a wait on the calling
// thread. The default is the platform's tick (platform::TickCount64) and a real sleep.
class FrequencyClock {
 public:
  virtual ~FrequencyClock() = default;
  virtual uint64_t Now() const = 0;
  virtual void Sleep(uint64_t milliseconds) const = 0;
};

// The clock in force.
const FrequencyClock& CurrentFrequencyClock();
// Installs a clock (tests); null restores the default. Returns the clock installed before (null
// for the default). The clock must outlive its installation.
const FrequencyClock* SetFrequencyClock(const FrequencyClock* clock);

// The minimum interval of a call type in milliseconds; 0 for a type outside the three.
uint32_t GetMinimumInterval(int type);
// Sets one interval; a type outside the three is ignored.
void SetMinimumInterval(int type, uint32_t milliseconds);

// The last call of each kind of one logged-in user.
class CFrequency {
 public:
  CFrequency() = default;
  virtual ~CFrequency();
  CFrequency(const CFrequency&) = delete;
  CFrequency& operator=(const CFrequency&) = delete;

  // True when a call of the type may proceed now, possibly after holding the calling thread back
  // (see the file comment). A type outside the three is not limited.
  virtual bool Check(int type);
  // Records a call of the type now; a type outside the three is ignored.
  virtual void Stamp(int type);

 private:
  std::mutex lock_;
  std::array<std::optional<uint64_t>, kFrequencyTypeCount> stamps_{};
};

// The process-wide map from login name to the user's CFrequency.
class UserFrequencies {
 public:
  // Adds a fresh CFrequency for the login name when it has none (Login).
  static void Add(const std::string& loginName);
  // Removes the login name's entry (Logout); the object is freed once no caller uses it.
  static void Remove(const std::string& loginName);
  // The login name's CFrequency; null when it has none. Adds nothing.
  static std::shared_ptr<CFrequency> Find(const std::string& loginName);
  // Removes every entry (module stop, tests).
  static void Clear();
};

// Empty when a call of the type by the calling thread's user may proceed (possibly after a wait,
// and always for a user without a CFrequency); otherwise LocalizeMessage("SDK0026", false).
QVString CheckCallFrequency(int type);
// The same for the type of a host transaction code (FREQ_OPERATE when the process-wide
// TGlobalVar lists it as signed, FREQ_QUERY otherwise).
QVString CheckCallFrequencyByCode(const QVString& code);
// Stamps the calling thread's user; nothing for a user without a CFrequency.
void StampCallFrequency(int type);
void StampCallFrequencyByCode(const QVString& code);
// The call type of a host transaction code.
int CallTypeOfCode(const QVString& code);
