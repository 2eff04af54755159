// FileSystem::CreateFolderInTree and FileSystem::WriteFileInTree of the real file system: a
// tree's folders and files made below a root without following a symbolic link below it.
#pragma once

#include <string_view>

#include "qvplatform/fs_status.h"

namespace platform::tree_files {

FsStatus CreateFolder(std::string_view root, std::string_view relative);

// `mode` < 0 keeps the permission bits of the regular file replaced (0666 less the umask for a
// new one); else the bits are applied exactly.
FsStatus WriteFile(std::string_view root, std::string_view relative, std::string_view contents,
                   int mode);

}  // namespace platform::tree_files
