// A pass-through conversion plug-in for the operator tests: requests and responses go through
// unchanged. A test holds requests inside it with a gate folder, named by the environment
// variable QV_TEST_PLUGIN_GATE: while the file "hold" lies there, RequestConversion writes the
// file "inside" and waits (at most 60 seconds) until "hold" is removed.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void WaitAtTheGate() {
  const char* gate = std::getenv("QV_TEST_PLUGIN_GATE");
  if (gate == nullptr || *gate == '\0') return;
  const std::string hold = std::string(gate) + "/hold";
  if (!Exists(hold)) return;
  if (std::FILE* inside = std::fopen((std::string(gate) + "/inside").c_str(), "w")) {
    std::fclose(inside);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Exists(hold) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Copies the text when it fits (with its zero byte), else asks for the size it needs.
int32_t Give(const char* text, char* out, int32_t* size) {
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (length > *size) {
    *size = length;
    return 1;
  }
  std::memcpy(out, text, static_cast<size_t>(length) + 1);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t RequestConversion(
    const char* request, char* converted, int32_t* converted_size, char* context,
    int32_t* context_size, char*, int32_t) {
  WaitAtTheGate();
  if (*context_size > 0) context[0] = '\0';
  return Give(request, converted, converted_size);
}

extern "C" __attribute__((visibility("default"))) int32_t RespondConversion(
    const char* response, const char*, char* converted, int32_t* converted_size, char*, int32_t) {
  return Give(response, converted, converted_size);
}
