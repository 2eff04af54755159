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
// still has that digest (SDKM244 otherwise, a file without a record included). A name that
// differs only in letter case from the installed plug-in's is refused (SDKM246), and a download
// whose name differs so from a downloaded one's (SDKM295): it would replace that file and its
// digest record.
//
// No state; any thread (the registry and the file system guard themselves).
#pragma once

#include <cstdint>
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

// The largest plug-in file that is read for its digest.
inline constexpr uint64_t kMaxPluginFileSize = 64ull << 20;

// Raises TException ("SDKM246  ;" + name) when the name differs from the installed plug-in's
// (options PluginIntalled "TRUE" and PlugInFile) only in letter case: the Plugin folder's names
// and the digest records are matched regardless of case, so such a name would reach the
// installed plug-in's file and record and replace them.
void CheckNotCaseTwinOfInstalled(const std::string& name);

// Raises TException ("SDKM295  ;" + name + " ;" + the other name) when a plug-in downloaded
// before (a digest record) or a file of the Plugin folder has a name that differs from this one
// only in letter case, installed or not: a download of the name would reach that file and record
// and replace them.
void CheckNotCaseTwinOfDownloaded(const std::string& name,
                                  platform::FileSystem& fs = platform::DefaultFileSystem());

// Raises TException ("SDKM243  ;" + name, "SDKM246  ;" + name, "SDKM244  ;" + name, or why the
// file cannot be read: SDKM296 no such file, SDKM297 no regular file, SDKM298 too large,
// SDKM299 with the system's error number) unless the name is a plug-in file name, no case twin
// of the installed one, whose file in the Plugin folder has the recorded digest. The file is read
// only when it is a regular file (a symbolic link, a FIFO or a device is refused) of at most
// kMaxPluginFileSize bytes, one piece at a time.
void CheckPluginFile(const std::string& name,
                     platform::FileSystem& fs = platform::DefaultFileSystem());

// CheckPluginFile, then the plug-in's binding (TQVPlugin); raises what either raises.
std::shared_ptr<ConversionPlugin> LoadCheckedPlugin(const std::string& name);

}  // namespace manager
