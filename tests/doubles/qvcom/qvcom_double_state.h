// The QVCom double's state: scripted steps per entry and key, the record of every exchange, the
// field definitions of DataToProperty, the per-thread channels, the hidden ordinals and the
// count of open buffers. One process-wide object behind one lock (qvcom_double_control.h holds
// the model).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qvcom_double_exchange.h"

namespace qvcom_double {

struct Step {
  std::string text;
  int32_t number = 0;
  int32_t flags = 0;
  int32_t delayMs = 0;

  bool fails() const;
  bool noReply() const;
};

// One field of a fixed-width definition.
struct FieldWidth {
  std::string name;
  size_t width = 0;
};

class DoubleState {
 public:
  DoubleState();

  void Reset();
  void AddStep(const std::string& entry, const std::string& key, Step step);
  void Record(const qvcom_double::Exchange& exchange);
  // Takes the next step of entry and key (its delay is not waited here); none when none is left.
  std::optional<Step> NextStep(const std::string& entry, const std::string& key);
  int32_t RequestCount();
  std::optional<qvcom_double::Exchange> Request(int32_t index);
  int32_t PendingSteps();

  void HideOrdinals(const std::string& list);
  bool IsHidden(unsigned ordinal);

  void DefineFields(const std::string& name, std::vector<FieldWidth> fields);
  std::optional<std::vector<FieldWidth>> Fields(const std::string& name);

  // Channels: the calling thread gets one by InitCom (and becomes a main thread) or by copying a
  // main thread's state; UninitCom drops it.
  void SetRequireChannel(bool require);
  void OpenChannel(uint32_t thread, bool mainThread);
  bool CopyMainState(uint32_t mainThread, uint32_t thread);
  void CloseChannel(uint32_t thread);
  // True when the rule is off or the thread has a channel.
  bool HasChannel(uint32_t thread);

  // The busy flag of Comm: Enter is false for code 2006 while another Comm runs.
  bool EnterComm(int32_t mode);
  void LeaveComm(int32_t mode);

  void SetSpeed(int32_t speed);
  int32_t Speed();

  char* NewBuffer(const std::string& bytes);
  char** NewBufferArray(size_t count);
  void FreeBuffer(char* buffer);
  void FreeBufferArray(char** buffers, int32_t count);
  int32_t OpenBuffers();
  // Frees of a buffer the double did not hand out, or handed back twice.
  int32_t BadFrees();

 private:
  std::optional<Step> TakeStepLocked(const std::string& entry, const std::string& key);

  std::mutex mutex_;
  const uint32_t loaderThread_;
  std::map<std::pair<std::string, std::string>, std::deque<Step>> steps_;
  std::vector<qvcom_double::Exchange> exchanges_;
  std::set<unsigned> hidden_;
  std::map<std::string, std::vector<FieldWidth>> definitions_;
  bool requireChannel_ = false;
  std::set<uint32_t> mainThreads_;
  std::set<uint32_t> channels_;
  int commsRunning_ = 0;
  int32_t speed_ = 0;
  std::set<const void*> openBuffers_;
  int32_t badFrees_ = 0;
};

// The process-wide state; its constructor registers the loading thread as a main thread.
DoubleState& State();

}  // namespace qvcom_double
