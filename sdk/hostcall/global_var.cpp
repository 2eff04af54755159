/*
 * Each value sits behind one reader-writer lock: getters share it and hand out copies or a shared
 * pointer, so no caller keeps a reference into guarded members, and setters hold it alone. A
 * setter replaces its value whole, but two getter calls in a row may fall on either side of a
 * refresh.
 */
#include "sdk/hostcall/global_var.h"

#include <mutex>
#include <utility>

TGlobalVar* g_GlobalVar = nullptr;

TGlobalVar::TGlobalVar() = default;
TGlobalVar::~TGlobalVar() = default;

std::shared_ptr<const DataProcessor> TGlobalVar::GetDataProcessor() const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return dataProcessor_;
}

void TGlobalVar::SetDataProcessor(std::shared_ptr<const DataProcessor> processor) {
  // Locals are destroyed in reverse order, so declaring this one before the guard lets a
  // last-owned processor be destroyed without holding up readers.
  std::shared_ptr<const DataProcessor> previous;  // released after the lock
  std::unique_lock<std::shared_mutex> guard(lock_);
  previous = std::exchange(dataProcessor_, std::move(processor));
}

TGlobalVar::TextMap TGlobalVar::GetNoticeParams() const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return noticeParams_;
}

void TGlobalVar::SetNoticeParams(const TextMap& params) {
  std::unique_lock<std::shared_mutex> guard(lock_);
  noticeParams_ = params;
}

bool TGlobalVar::IsSignedCode(const std::string& code) const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return signedCodes_.count(code) != 0;
}

TGlobalVar::TextMap TGlobalVar::GetSignedCodes() const {
  std::shared_lock<std::shared_mutex> guard(lock_);
  return signedCodes_;
}

void TGlobalVar::SetSignedCodes(const TextMap& codes) {
  std::unique_lock<std::shared_mutex> guard(lock_);
  signedCodes_ = codes;
}
