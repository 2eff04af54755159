/*
 * XmlCommImpl returns the code of a failed start or else refuses with -9, the translation returns
 * its text unchanged, and the registry calls do nothing.
 */
#include "interface/dispatch_pending.h"

#include "module/api_text.h"
#include "module/module_startup.h"

int XmlCommImpl(const char* request, char** result, int* resultLength, char* message) {
  const int ready = EnsureModuleReady(false, message);
  if (ready != 0) return ready;
  WriteMessageBuffer(message, "[QVSDK]XmlComm is not served by this version.");
  return -9;
}

QVString TranslateErrorMessage(const QVString& text, bool flag) { return text; }
void CreateBusinessRegistry() {}
void DestroyBusinessRegistry() {}
