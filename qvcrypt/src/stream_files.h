// Encrypted-stream files: the format of stream_format.h read from and written to a path (Windows
// or Linux form, through the platform's file-system seam). Writes replace the file atomically.
#pragma once

#include <string>
#include <string_view>

#include "stream_format.h"

namespace qvcrypt {

// The installation's key; with `create`, a missing key file is made first (writers do so, readers
// do not).
StreamKey InstallationStreamKey(bool create);
// A caller's key text; an empty text is refused.
StreamKey TextStreamKey(std::string_view text);

std::string LoadStreamFile(const std::string& path, const StreamKey& key);
void SaveStreamFile(const std::string& path, std::string_view content, const StreamKey& key);

}  // namespace qvcrypt
