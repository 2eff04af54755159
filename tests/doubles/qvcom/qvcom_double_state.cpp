/*
 * Holds what a test scripts for the double and what the double observes in return. Tests queue
 * steps under an entry and key; a call into the double takes the next one with NextStep and leaves
 * its trace through Record, and the two are independent. Each public method of DoubleState takes
 * the one lock itself and hands results back as copies, so callers on several threads need no
 * locking of their own. Buffers are tracked by address from allocation until they are freed.
 */
#include "qvcom_double_state.h"

#include <cstdlib>
#include <cstring>

#include "qvcom_double_control.h"
#include "qvplatform/threads.h"

namespace qvcom_double {

bool Step::fails() const { return (flags & kQvComDoubleFail) != 0; }
bool Step::noReply() const { return (flags & kQvComDoubleNoReply) != 0; }

DoubleState::DoubleState() : loaderThread_(platform::CurrentThreadId()) {
  mainThreads_.insert(loaderThread_);
}

// The set of open buffers and the count of running Comm calls survive a reset, so a buffer handed
// out earlier can still be freed without counting as a bad free. Main threads shrink back to the
// loader thread, which has no channel until it opens one again.
void DoubleState::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_.clear();
  exchanges_.clear();
  hidden_.clear();
  definitions_.clear();
  requireChannel_ = false;
  mainThreads_ = {loaderThread_};
  channels_.clear();
  speed_ = 0;
  badFrees_ = 0;
}

void DoubleState::AddStep(const std::string& entry, const std::string& key, Step step) {
  std::lock_guard<std::mutex> lock(mutex_);
  steps_[{entry, key}].push_back(std::move(step));
}

// The caller must hold mutex_, which is not recursive. Steps for the exact key win over those
// under "*", which serve as the fallback once the exact queue is missing or used up.
std::optional<Step> DoubleState::TakeStepLocked(const std::string& entry, const std::string& key) {
  for (const std::string& candidate : {key, std::string("*")}) {
    auto found = steps_.find({entry, candidate});
    if (found == steps_.end() || found->second.empty()) continue;
    Step step = found->second.front();
    // A sticky step stays at the front, so it answers every later call and steps queued behind it
    // are not reached until a reset.
    if ((step.flags & kQvComDoubleSticky) == 0) found->second.pop_front();
    return step;
  }
  return std::nullopt;
}

void DoubleState::Record(const qvcom_double::Exchange& exchange) {
  std::lock_guard<std::mutex> lock(mutex_);
  exchanges_.push_back(exchange);
}

std::optional<Step> DoubleState::NextStep(const std::string& entry, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  return TakeStepLocked(entry, key);
}

int32_t DoubleState::RequestCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(exchanges_.size());
}

std::optional<qvcom_double::Exchange> DoubleState::Request(int32_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= exchanges_.size()) return std::nullopt;
  // Returned by value, so the result stays valid when another thread records more exchanges.
  return exchanges_[static_cast<size_t>(index)];
}

int32_t DoubleState::PendingSteps() {
  std::lock_guard<std::mutex> lock(mutex_);
  int32_t count = 0;
  for (const auto& [key, queue] : steps_) {
    for (const Step& step : queue) {
      // Sticky steps never run out and would keep the count above zero.
      if ((step.flags & kQvComDoubleSticky) == 0) ++count;
    }
  }
  return count;
}

void DoubleState::HideOrdinals(const std::string& list) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t start = 0;
  // With "12,,7" the passes start at 0, 3 and 4, giving 12, an empty item that is skipped, and 7;
  // start then becomes 6, past the size of 5, and the loop ends.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    if (!item.empty())
      hidden_.insert(static_cast<unsigned>(std::strtoul(item.c_str(), nullptr, 10)));
    start = end + 1;
  }
}

bool DoubleState::IsHidden(unsigned ordinal) {
  std::lock_guard<std::mutex> lock(mutex_);
  return hidden_.count(ordinal) != 0;
}

void DoubleState::DefineFields(const std::string& name, std::vector<FieldWidth> fields) {
  std::lock_guard<std::mutex> lock(mutex_);
  definitions_[name] = std::move(fields);
}

std::optional<std::vector<FieldWidth>> DoubleState::Fields(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = definitions_.find(name);
  if (found == definitions_.end()) return std::nullopt;
  return found->second;
}

void DoubleState::SetRequireChannel(bool require) {
  std::lock_guard<std::mutex> lock(mutex_);
  requireChannel_ = require;
}

void DoubleState::OpenChannel(uint32_t thread, bool mainThread) {
  std::lock_guard<std::mutex> lock(mutex_);
  channels_.insert(thread);
  if (mainThread) mainThreads_.insert(thread);
}

// Returns false and changes nothing when mainThread is not a main thread. Otherwise the copy works
// both ways: a main thread without a channel takes away the one the target had.
bool DoubleState::CopyMainState(uint32_t mainThread, uint32_t thread) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mainThreads_.count(mainThread) == 0) return false;
  if (channels_.count(mainThread) != 0) {
    channels_.insert(thread);
  } else {
    channels_.erase(thread);
  }
  return true;
}

void DoubleState::CloseChannel(uint32_t thread) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The thread remains a main thread, so CopyMainState still accepts it as a source.
  channels_.erase(thread);
}

bool DoubleState::HasChannel(uint32_t thread) {
  std::lock_guard<std::mutex> lock(mutex_);
  return !requireChannel_ || channels_.count(thread) != 0;
}

bool DoubleState::EnterComm(int32_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mode == 2006 && commsRunning_ > 0) return false;
  // Mode 2006 is not counted, so LeaveComm must be given the same mode as the successful
  // EnterComm.
  if (mode != 2006) ++commsRunning_;
  return true;
}

void DoubleState::LeaveComm(int32_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mode != 2006 && commsRunning_ > 0) --commsRunning_;
}

void DoubleState::SetSpeed(int32_t speed) {
  std::lock_guard<std::mutex> lock(mutex_);
  speed_ = speed;
}

int32_t DoubleState::Speed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return speed_;
}

char* DoubleState::NewBuffer(const std::string& bytes) {
  // The extra zeroed byte terminates the text, even when bytes is empty.
  char* buffer = static_cast<char*>(std::calloc(bytes.size() + 1, 1));
  if (buffer == nullptr) return nullptr;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  std::lock_guard<std::mutex> lock(mutex_);
  openBuffers_.insert(buffer);
  return buffer;
}

char** DoubleState::NewBufferArray(size_t count) {
  // One slot is allocated for a count of 0, because calloc may return null for a zero size. Slots
  // start as null, which FreeBuffer ignores, so a partly filled array can be released.
  auto** array = static_cast<char**>(std::calloc(count == 0 ? 1 : count, sizeof(char*)));
  if (array == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  openBuffers_.insert(array);
  return array;
}

void DoubleState::FreeBuffer(char* buffer) {
  if (buffer == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A buffer the double never handed out (or handed back twice) is left alone and counted, so
    // that a test sees the fault instead of a crash hiding it.
    if (openBuffers_.erase(buffer) == 0) {
      ++badFrees_;
      return;
    }
  }
  // The address leaves the set before the memory is released; in the other order, a new buffer at
  // the same address could lose its entry.
  std::free(buffer);
}

void DoubleState::FreeBufferArray(char** buffers, int32_t count) {
  if (buffers == nullptr) return;
  for (int32_t i = 0; i < count; ++i) FreeBuffer(buffers[i]);
  // The array goes last because the loop reads its elements.
  FreeBuffer(reinterpret_cast<char*>(buffers));
}

int32_t DoubleState::OpenBuffers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(openBuffers_.size());
}

int32_t DoubleState::BadFrees() {
  std::lock_guard<std::mutex> lock(mutex_);
  return badFrees_;
}

DoubleState& State() {
  static DoubleState* state = new DoubleState();  // lives until the process ends
  return *state;
}

}  // namespace qvcom_double
