/*
 * Body and RunExport share the caller's message buffer: the body leaves its failure text there,
 * and RunExport reads it back, translates it and writes it again. Set-up and tear-down share two
 * flags under one lock. Once UnloadModule has cleared g_loaded, a later EnsureModuleLoaded builds
 * the registry and installs the bodies again.
 */
#include "sdk/interface/export_guard.h"

#include <cstdlib>
#include <exception>
#include <mutex>

#include "framework/types/t_exception.h"
#include "sdk/dispatch/business_registry.h"
#include "sdk/dispatch/error_catalogue.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/legacy_api/legacy_api_bodies.h"
#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"
#include "sdk/session/session_legacy_bodies.h"

namespace {

constexpr int kFailed = -9;

// Held through the whole set-up, so that concurrent first calls wait for one attempt instead of
// building the registry twice.
std::mutex g_loadLock;
bool g_loaded = false;
bool g_unloadRegistered = false;

void UnloadAtExit() { UnloadModule(); }

// The translated text; the text itself when the translation fails.
std::string Translated(const std::string& text) noexcept {
  try {
    return TranslateErrorMessage(text, false);
  } catch (...) {
    // Copying the text can itself run out of memory, and this function is noexcept: without the
    // inner try that would end the process.
    try {
      return text;
    } catch (...) {
      return std::string();
    }
  }
}

void WriteFailure(char* message, const std::string& text) noexcept {
  try {
    WriteMessageBuffer(message, Translated(text));
  } catch (...) {
    WriteMessageBuffer(message, "[QVSDK]Unspecified error!");
  }
}

void WriteTagged(char* message, const char* exportName, const char* detail) noexcept {
  try {
    WriteMessageBuffer(message, std::string("[QVSDK ") + exportName + "]" + detail);
  } catch (...) {
    WriteMessageBuffer(message, "[QVSDK]Unspecified error!");
  }
}

}  // namespace

bool EnsureModuleLoaded(std::string& failure) noexcept {
  try {
    std::lock_guard<std::mutex> guard(g_loadLock);
    if (g_loaded) return true;
    try {
      CreateBusinessRegistry();
      InstallSessionLegacyBodies();
      InstallLegacyApiBodies();
      // Set after the last step: if one of the three throws, the flag stays false and the next
      // export call repeats them all.
      g_loaded = true;
    } catch (const TException& e) {
      failure = "[QVSDK]The module could not be loaded: " + e.GetMessage();
    } catch (const std::exception& e) {
      failure = std::string("[QVSDK]The module could not be loaded: ") + e.what();
    }
    if (!g_unloadRegistered) {
      // The statics the tear-down reaches are made first, so that they outlive the handler. In a
      // shared library atexit registers with the library's own handle: the handler runs when
      // the library is unloaded, or at process exit when it never is.
      ErrorCatalogue::GetProperty("", "");
      RememberedAppName();
      if (std::atexit(UnloadAtExit) == 0) g_unloadRegistered = true;
    }
    return g_loaded;
  } catch (...) {
    failure = "[QVSDK]The module could not be loaded.";
  }
  return false;
}

void UnloadModule() noexcept {
  try {
    std::lock_guard<std::mutex> guard(g_loadLock);
    if (g_loaded) DestroyBusinessRegistry();
    g_loaded = false;
  } catch (...) {
  }
  // A block of its own, outside the lock: StopModule runs even when destroying the registry threw
  // or the module was never loaded.
  try {
    StopModule();
  } catch (...) {
  }
}

int32_t RunExport(const char* exportName, char* message,
                  const std::function<int()>& body) noexcept {
  try {
    WriteMessageBuffer(message, "");
    std::string failure;
    if (!EnsureModuleLoaded(failure)) {
      WriteFailure(message, failure);
      return kFailed;
    }
    const int result = body();
    if (result == 0) {
      WriteMessageBuffer(message, "");
      return 0;
    }
    // The text is taken out of the buffer before the translation overwrites it.
    WriteFailure(message, ReadMessageBuffer(message));
    return result;
  } catch (const TException& e) {
    WriteFailure(message, e.GetMessage());
  } catch (const std::exception& e) {
    WriteTagged(message, exportName, e.what());
  } catch (...) {
    WriteTagged(message, exportName, "Unspecified error!");
  }
  return kFailed;
}

int NotServed(const char* exportName, char* message) {
  WriteMessageBuffer(message,
                     std::string("[QVSDK]") + exportName + " is not served by this version.");
  return kFailed;
}
