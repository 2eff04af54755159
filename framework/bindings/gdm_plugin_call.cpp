// GDM::CallPluginFunction: the call of a business plug-in through the store. It stands apart from
// the rest of the binding because it asks the plug-in registry first, and the registry itself
// keeps its entries in the store through GDM.
#include <cstdint>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/plugin_manager.h"
#include "framework/types/t_exception.h"

int32_t GDM::CallPluginFunction(const std::string& module, const std::string& text1,
                                const std::string& text2, std::string& result, std::string& error) {
  // A plug-in not loaded yet gets its chance first; the answer is not needed (gdm finds the
  // plug-in's handle itself), and the look-up never raises.
  PluginManager::LoadPlugin(module);
  try {
    auto call = reinterpret_cast<gdm::CallPluginFunctionFn>(Entry(gdm::kCallPluginFunction));
    auto release = reinterpret_cast<gdm::FreePluginBufferFn>(Entry(gdm::kFreePluginBuffer));
    if (call == nullptr || release == nullptr) {
      error = kMissingOrdinalText;
      return -1;
    }
    char errorText[gdm::kErrorTextSize] = {};
    char* resultText = nullptr;
    const int32_t code = call(module.c_str(), reinterpret_cast<uintptr_t>(text1.c_str()),
                              reinterpret_cast<uintptr_t>(text2.c_str()),
                              reinterpret_cast<uintptr_t>(&resultText), errorText);
    if (code != 0) {
      errorText[gdm::kErrorTextSize - 1] = '\0';
      error = errorText;
      return code;
    }
    if (resultText != nullptr) {
      result = resultText;
      release(module.c_str(), resultText);
    }
    return 0;
  } catch (const TException& e) {
    error = e.GetMessage();
    return -1;
  } catch (...) {
    error = kNotLoadedText;
    return -1;
  }
}
