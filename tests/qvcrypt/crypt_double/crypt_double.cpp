// A stand-in of libQVCrypt.so with the same contract and no work behind it: the binding's tests
// use it to build the binding on a library that lacks chosen ordinals. QVCRYPT_DOUBLE_MISSING
// holds the missing ordinals, separated by commas (read at every lookup).
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvcrypt/qvcrypt_ordinals.h"

namespace {

int32_t Stub() { return 0; }
void LoginThreadInit(const char*) {}
int32_t GetErrorText(char* out) {
  std::strcpy(out, "crypt double");
  return 12;
}

bool IsMissing(unsigned ordinal) {
  const char* list = std::getenv("QVCRYPT_DOUBLE_MISSING");
  if (list == nullptr) return false;
  const std::string text = "," + std::string(list) + ",";
  return text.find("," + std::to_string(ordinal) + ",") != std::string::npos;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* QvProcByOrdinal(unsigned ordinal) {
  if (ordinal == 0 || ordinal > kQvCryptOrdLast || IsMissing(ordinal)) return nullptr;
  if (ordinal == kQvCryptOrdLoginThreadInit) return reinterpret_cast<void*>(&LoginThreadInit);
  if (ordinal == kQvCryptOrdGetCryptErrorText) return reinterpret_cast<void*>(&GetErrorText);
  return reinterpret_cast<void*>(&Stub);
}
