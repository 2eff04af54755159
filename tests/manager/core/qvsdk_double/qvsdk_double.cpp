// A stand-in of QVSDK for the manager's binding: the eight exports bound by name, answering as
// the test scripts them (qvsdk_double.h). Built twice: whole, and without TraceLog
// (QVSDK_DOUBLE_NO_TRACELOG).
#include "qvsdk_double.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

// Plays the module with canned behaviour: the control entry stores a script and reads counts,
// XmlComm answers from that script and records the request, and FreeBuffer counts what comes back.
// The other exports succeed without touching the shared state. C linkage and default visibility
// keep the names plain, so they can be looked up by name.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Guards g_script and g_state, which every thread calling into the module shares.
std::mutex g_mutex;
// Owns copies of the texts, so a test's strings may go away before XmlComm runs.
struct Script {
  int32_t result = 0;
  bool hasReply = false;
  std::string reply;
  int32_t replyLength = -1;
  std::string message;
} g_script;
QvSdkDoubleState g_state;

// Writes at most 256 bytes with the terminator, so a text of 300 characters is cut to 255.
void CopyMessage(char* msg, const std::string& text) {
  if (msg == nullptr) return;
  const size_t count = std::min<size_t>(text.size(), 255);
  std::memcpy(msg, text.data(), count);
  msg[count] = '\0';
}

}  // namespace

QV_EXPORT void QvSdkDoubleControl(const QvSdkDoubleScript* script, QvSdkDoubleState* state,
                                  int32_t reset) {
  std::lock_guard<std::mutex> guard(g_mutex);
  // Reset comes before the new script and the read, so one call can clear, script and report zero
  // counts.
  if (reset != 0) {
    g_script = Script();
    g_state = QvSdkDoubleState();
  }
  if (script != nullptr) {
    g_script.result = script->xmlCommResult;
    g_script.hasReply = script->reply != nullptr;
    g_script.reply = script->reply != nullptr ? script->reply : "";
    g_script.replyLength = script->replyLength;
    g_script.message = script->message != nullptr ? script->message : "";
  }
  if (state != nullptr) *state = g_state;
}

QV_EXPORT int32_t Login(const char*, int32_t, char* msg) {
  CopyMessage(msg, "");
  return 0;
}
QV_EXPORT int32_t Logout(char* msg) {
  CopyMessage(msg, "");
  return 0;
}
QV_EXPORT int32_t SetAlive(char* msg) {
  CopyMessage(msg, "");
  return 0;
}
QV_EXPORT int32_t SetConfig(int32_t, char* msg) {
  CopyMessage(msg, "");
  return 0;
}
QV_EXPORT int32_t GetSysInfo(const char*, char** result, int32_t* length, char* msg) {
  CopyMessage(msg, "");
  *result = nullptr;
  *length = 0;
  return 0;
}

// Frees here what XmlComm allocated with malloc here; a null buffer is harmless to free and adds
// to both counts.
QV_EXPORT int32_t FreeBuffer(char* buffer, char* msg) {
  std::lock_guard<std::mutex> guard(g_mutex);
  ++g_state.freeBufferCalls;
  if (buffer == nullptr) ++g_state.freeBufferNullCalls;
  std::free(buffer);
  CopyMessage(msg, "");
  return 0;
}

QV_EXPORT int32_t XmlComm(const char* request, char** result, int32_t* length, char* msg) {
  std::lock_guard<std::mutex> guard(g_mutex);
  ++g_state.xmlCommCalls;
  // Copies at most 4095 bytes; the last byte stays zero from the initial state, so the text is
  // always terminated.
  std::strncpy(g_state.lastRequest, request != nullptr ? request : "",
               sizeof g_state.lastRequest - 1);
  CopyMessage(msg, g_script.message);
  // Without a scripted reply, result and length stay as the caller set them. Otherwise "<answer/>"
  // reports 9, without its terminator, unless the script gives a length of 0 or more.
  if (g_script.hasReply) {
    char* copy = static_cast<char*>(std::malloc(g_script.reply.size() + 1));
    std::memcpy(copy, g_script.reply.c_str(), g_script.reply.size() + 1);
    *result = copy;
    *length = g_script.replyLength >= 0 ? g_script.replyLength
                                        : static_cast<int32_t>(g_script.reply.size());
  }
  return g_script.result;
}

#ifndef QVSDK_DOUBLE_NO_TRACELOG
// Takes no lock, as it uses no shared state; the buffer needs 13 bytes.
QV_EXPORT int32_t TraceLog(char* buffer) {
  if (buffer == nullptr) return -9;
  std::strcpy(buffer, "qvsdk double");
  return 0;
}
#endif
