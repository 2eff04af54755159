// Entries of the thread's state and of the buffers: InitCom (1), UninitCom (2), FreeComBuffer (5),
// GetSpeed (21), FreeComBufferArray (28), InitThreadGlobalData (29).
#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"
#include "comm/state/application.h"
#include "comm/state/com_buffers.h"
#include "comm/state/com_messages.h"
#include "comm/connect/init_com.h"
#include "qvplatform/threads.h"

namespace qvcom::entries {

int32_t InitCom(void* cryptoModule, int32_t certificateLogin, const char* params, char* error) {
  return RunFlagExport(error, NullErrorBuffer::kUseFallback, [&](ThreadGlobalData& state) {
    PrepareInitCom(state, cryptoModule, certificateLogin, params != nullptr ? params : "");
    // Registration comes after the preparation, so an exception there skips it.
    // InitThreadGlobalData on another thread finds this state by the thread id used here.
    TheApp().registry().Register(platform::CurrentThreadId(), CurrentThreadState());
    return true;
  });
}

void UninitCom() {
  RunVoidExport([](ThreadGlobalData& state) { UninitState(state); });
}

// The 0 is the fixed result the contract gives both free entries, not the failure flag of the
// others.
int32_t FreeComBuffer(char* buffer) {
  qvcom::FreeComBuffer(buffer);
  return 0;
}

int32_t FreeComBufferArray(char** buffers, int32_t count) {
  qvcom::FreeComBufferArray(buffers, count);
  return 0;
}

int32_t GetSpeed() { return 0; }

int32_t InitThreadGlobalData(uint32_t mainThreadId, char* error) {
  return RunUnlockedFlagExport(error, [&] {
    // The main thread must have run InitCom first: an id without a registered state ends in the
    // exception, which reaches the caller as flag 0 and the error text.
    if (!CopyRegisteredState(TheApp().registry(), mainThreadId, *CurrentThreadState())) {
      throw TException(kMainGlobalDataMissing);
    }
    return true;
  });
}

}  // namespace qvcom::entries
