// The conversion plug-in files of the installation's Plugin folder and what vouches for them.
//
// A plug-in's file name comes from outside (the bank's list names the file to download, a file's
// version section names the file to install): it becomes a path only when it is a bare name of
// letters, digits, ".", "_" and "-" that ends in the module suffix ".so" after at least one other
// character and does not begin with "." (IsPluginFileName); any other is refused with SDKM243
// naming it.
//
// Downloaded code is trusted only as downloaded: the download records the SHA-256 digest of the
// bytes it wrote, by file name, under the Options key's sub key "PluginDigests" (beside the
// options PlugInFile and PluginIntalled), and a plug-in is installed or loaded only when its file
// still has that digest (SDKM244 otherwise, a file without a record included).
//
// No state; any thread (the registry and the file system guard themselves).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "manager/core/processing/request_routes.h"
#include "qvplatform/file_system.h"

namespace manager {

// The sub key of the Options key that holds the digests, one value a file name.
inline constexpr char kPluginDigestsKey[] = "PluginDigests";

// ReadInstallPath("QVSDK") + "Plugin\"; empty without an installation folder.
std::string PluginFolderPath();

bool IsPluginFileName(std::string_view name);

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

void RecordPluginDigest(const std::string& name, const std::string& digest);
// The recorded digest of the file name; empty when none is recorded.
std::string RecordedPluginDigest(const std::string& name);

// Raises TException ("SDKM243  ;" + name, "SDKM244  ;" + name, or the reason the file cannot be
// read) unless the name is a plug-in file name whose file in the Plugin folder has the recorded
// digest.
void CheckPluginFile(const std::string& name,
                     platform::FileSystem& fs = platform::DefaultFileSystem());

// CheckPluginFile, then the plug-in's binding (TQVPlugin); raises what either raises.
std::shared_ptr<ConversionPlugin> LoadCheckedPlugin(const std::string& name);

}  // namespace manager
