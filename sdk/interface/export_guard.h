// The one wrapper every export of the C interface runs its body in (TraceLog aside):
//   1. a module whose load-time set-up failed tries it again; failing again: -9 and its text;
//   2. the message buffer is cleared and the body runs with the caller's arguments;
//   3. result 0: the message buffer is cleared again (a body's text on success is dropped);
//   4. any other result: the buffer's text is translated (TranslateErrorMessage, flag false) and
//      written back, cut to 255 bytes on a character boundary; the result is returned unchanged;
//   5. anything the body raises becomes -9: a TException with its translated text, any other
//      exception with "[QVSDK <export>]" and its description. Nothing leaves the export.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

int32_t RunExport(const char* exportName, char* message, const std::function<int()>& body) noexcept;

// The body of an export that a later version serves: -9 and "[QVSDK]" + name + " is not served
// by this version."
int NotServed(const char* exportName, char* message);

// The library's set-up, run by the first export call (and again after a failed attempt): builds
// the business registry and registers the tear-down (UnloadModule) with this library's exit
// handlers. It runs at the first call rather than when the library is loaded, so that every
// static object of the library exists by then: the tear-down, registered after them, runs before
// their destructors, both when the library is unloaded and when the process ends. Nothing runs
// while the library loads, so nothing can fail there. False with the failure's text.
bool EnsureModuleLoaded(std::string& failure) noexcept;
// Tear-down when the library leaves the process: the business managers, then the module objects.
void UnloadModule() noexcept;
