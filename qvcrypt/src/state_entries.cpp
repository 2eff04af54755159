// Entries of the per-thread state: sharing a main thread's state (31), the last error text (40)
// and the login state (48).
#include "entries.h"
#include "entry_support.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcrypt::entries {

int32_t InitCryptThreadData(uint32_t mainThreadId, char* error) {
  return RunFlagEntry(error, kQvCryptThreadErrorSize, [&] { ShareLoginState(mainThreadId); });
}

int32_t GetCryptErrorText(char* out) {
  try {
    const std::string text = LastError();
    CopyErrorText(out, kQvCryptLastErrorSize, text);
    return static_cast<int32_t>(text.size() < kQvCryptLastErrorSize ? text.size()
                                                                    : kQvCryptLastErrorSize - 1);
  } catch (...) {
    CopyErrorText(out, kQvCryptLastErrorSize, "");
    return 0;
  }
}

void LoginThreadInit(const char* globalKey) {
  RunFlagEntry([&] { InitLoginState(globalKey != nullptr ? globalKey : ""); });
}

}  // namespace qvcrypt::entries
