// Ordinals 1, 2, 3, 4, 7 and 8: registering threads, releasing returned buffers and reading the
// last store error.
#include <cstdlib>

#include "keyed_entries.h"

namespace gdm_store {

namespace {

// The function is noexcept, so an exception leaving it would end the process; catch (...) turns
// every C++ exception from the registration into the result 0 and a last store error.
uint32_t InitDataContainer() noexcept {
  ClearLastError();
  try {
    RegisterCallingThread();
    return 1;
  } catch (...) {
    // std::current_exception() is non-null only while the handler runs, so the text is built here.
    SetLastError(FailureText(std::current_exception()));
    return 0;
  }
}

void NoOperation() noexcept {}

// Returned texts are allocated with calloc (ReturnText).
void FreeStoreBuffer(void* buffer) noexcept { std::free(buffer); }

gdm::Bool32 AttachDataContainer(gdm::ThreadId mainThreadId) noexcept {
  ClearLastError();
  try {
    AttachCallingThread(mainThreadId);
    return 1;
  } catch (...) {
    SetLastError(FailureText(std::current_exception()));
    return 0;
  }
}

// Unlike the two registering entries, this one does not call ClearLastError itself.
gdm::Bool32 HasDataContainer() noexcept { return IsCallingThreadRegistered() ? 1 : 0; }

}  // namespace

std::span<const OrdinalRow> ContainerEntries() {
  // Static because the returned span only points at the rows, which must outlive the call.
  static const OrdinalRow rows[] = {
      {gdm::kInitDataContainer, EntryAddress(&InitDataContainer)},
      {gdm::kNoOperation, EntryAddress(&NoOperation)},
      {gdm::kFreeStoreBuffer, EntryAddress(&FreeStoreBuffer)},
      {gdm::kAttachDataContainer, EntryAddress(&AttachDataContainer)},
      {gdm::kHasDataContainer, EntryAddress(&HasDataContainer)},
      {gdm::kGetLastStoreError, EntryAddress(&GetLastStoreError)},
  };
  return rows;
}

}  // namespace gdm_store
