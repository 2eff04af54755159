// SdkBinding: a session's own binding of QVSDK's exports, as the session (or the main form's
// configuration command) calls them. Every call
// takes the caller's 256-byte message buffer as a string that it fills (empty on success). A text
// that GetSysInfo or XmlComm returns belongs to QVSDK and is given back with FreeBuffer.
//
// Threads: a binding is used by the thread that made it only.
#pragma once

#include <cstdint>
#include <string>

class SdkBinding {
 public:
  SdkBinding() = default;
  SdkBinding(const SdkBinding&) = delete;
  SdkBinding& operator=(const SdkBinding&) = delete;
  virtual ~SdkBinding() = default;

  virtual int32_t Login(const std::string& parameters, int32_t length, std::string& message) = 0;
  virtual int32_t Logout(std::string& message) = 0;
  virtual int32_t SetAlive(std::string& message) = 0;
  // A configuration dialog of the base module (type 1 to 6); -7 when the user cancelled it.
  virtual int32_t SetConfig(int32_t type, std::string& message) = 0;
  virtual int32_t GetSysInfo(const std::string& parameters, char** text, int32_t* length,
                             std::string& message) = 0;
  virtual int32_t FreeBuffer(char* text, std::string& message) = 0;
  virtual int32_t XmlComm(const std::string& request, char** reply, int32_t* length,
                          std::string& message) = 0;
  // The module's last trace text (at most 199 bytes).
  virtual std::string TraceLog() = 0;
};
