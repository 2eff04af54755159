/*
 * Turns a plug-in's name into a loaded and registered library. The message handler calls the
 * loader, which asks the registry first, then resolves the name to a real file, loads it, checks
 * its exports and only then registers it. A refusal travels up as a TException to the handler,
 * which logs it and answers 0.
 */
#include "framework/bindings/plugin_loader.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "framework/bindings/plugin_manager.h"
#include "framework/log/framework_log.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"
#include "framework/types/t_exception.h"

namespace {

constexpr char kPluginFolder[] = "Plugin/";
constexpr const char* kRequiredExports[] = {"CallFunc", "FreeBuffer"};

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\0' || platform::IsPathSeparator(c)) return false;
  }
  return true;
}

// The real path of an existing file or folder (links, "." and ".." resolved); empty when none.
std::string RealPath(const std::string& path) {
  // With the error_code overload a missing file gives an empty path, which the caller turns into
  // its own message, instead of a filesystem exception.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(platform::ResolvePath(path), error);
  return error ? std::string() : real.string();
}

}  // namespace

std::string PluginFolderFile(const QVString& name) {
  if (!IsPlainName(name)) throw TException("Plug-in name refused: " + name);
  const std::string install = platform::InstallPath();
  if (install.empty()) throw TException("Plug-in " + name + ": the installation is unknown.");
  const std::string folder = RealPath(install + kPluginFolder);
  const std::string file = RealPath(install + kPluginFolder + platform::ModuleFileName(name));
  if (folder.empty() || file.empty()) {
    throw TException("Plug-in " + name + ": no file " + kPluginFolder +
                     platform::ModuleFileName(name) + " in the installation.");
  }
  // The separator check keeps a sibling with the same prefix out: for folder /a/Plugin,
  // /a/Plugin/libX.so passes, but /a/Plugin2/libX.so has '2' where '/' must stand.
  if (file.size() <= folder.size() + 1 || file.compare(0, folder.size(), folder) != 0 ||
      file[folder.size()] != '/') {
    throw TException("Plug-in " + name + ": " + file + " lies outside the Plugin folder.");
  }
  return file;
}

platform::ModuleHandle LoadPluginFromPluginFolder(const QVString& name) {
  PluginManager& manager = PluginManager::GetInstance();
  if (platform::ModuleHandle registered = manager.Find(name)) return registered;
  const std::string file = PluginFolderFile(name);
  platform::ModuleHandle module = platform::LoadModule(file);
  if (module == nullptr) {
    throw TException("Plug-in " + name + " not loaded: " + platform::LastModuleError().text);
  }
  for (const char* entry : kRequiredExports) {
    if (platform::BindByName(module, entry) == nullptr) {
      // Nothing owns this load until Register takes it over, so it is freed here before raising.
      platform::FreeModule(module);
      throw TException("Plug-in " + name + " refused: no export " + entry + ".");
    }
  }
  // Return Register's answer, not module: if another thread registered the name since Find, this
  // load is freed and the earlier handle returned.
  return manager.Register(name, module);
}

int64_t HandleLoadPluginMessage(std::string_view name) noexcept {
  try {
    return LoadPluginFromPluginFolder(QVString(std::string(name))) != nullptr ? 1 : 0;
  } catch (const TException& e) {
    LogError(e.GetMessage());
  } catch (const std::exception& e) {
    LogError(std::string("Plug-in ") + std::string(name) + " not loaded: " + e.what());
  } catch (...) {
  }
  return 0;
}
